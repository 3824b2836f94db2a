#include "ui/about_box.h"

#include "core/version.h"
#include "ui/dialog_prompts.h"
#include "ui/pictures.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace kodavci {

QString Thakkindaform::websiteAddress()
{
    return QStringLiteral(KODAVCI_WEBSITE);
}

Thakkindaform::Thakkindaform(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("hakkindaform"));
    setWindowTitle(applicationTitle());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(266, 259);
    setBackgroundRole(QPalette::Light);
    setAutoFillBackground(true);

    auto *version = new QLabel(QStringLiteral("Kodavci v%1 #6").arg(QLatin1String(kVersion)), this);
    version->setObjectName(QStringLiteral("versionlabel"));
    version->setToolTip(QStringLiteral("version %1 build 6").arg(QLatin1String(kVersion)));
    QFont f = version->font();
    f.setBold(true);
    f.setPixelSize(16);
    version->setFont(f);
    version->move(28, 19);
    version->adjustSize();

    auto *text = new QLabel(this);
    text->setObjectName(QStringLiteral("abouttext"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setText(tr("Bulls and cows for one or two players.\n\n"
                     "Find the four different digits of the other side's code: "
                     "\"+\" is a right digit in the right place, \"-\" a right digit "
                     "in a wrong place."));
    text->setGeometry(28, 80, 210, 120);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("aboutpicture"));
    picture->setPixmap(svgPixmap(QStringLiteral(":/images/about.svg"), QSize(48, 48), this));
    picture->setGeometry(208, 24, 48, 48);

    auto *visit = new QPushButton(QStringLiteral("visit website"), this);
    visit->setObjectName(QStringLiteral("visitbutton"));
    visit->setGeometry(90, 224, 84, 24);
    visit->setToolTip(websiteAddress());
    connect(visit, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(QUrl(websiteAddress())); });
}

} // namespace kodavci

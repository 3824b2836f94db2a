/*
 * Builds the fixed-size about dialog and opens the program's web site from its one button. The
 * constructor first settles a readable text colour, then places the labels and the button by hand,
 * and ends by passing the built-in address to setWebsite. That address decides whether the button
 * can be clicked. A click goes through a replaceable opener function, and when this opens nothing,
 * a message box shows the address instead.
 */
#include "ui/about_box.h"

#include "core/version.h"
#include "ui/dialog_prompts.h"
#include "ui/log.h"
#include "ui/pictures.h"

#include <QDesktopServices>
#include <algorithm>
#include <cmath>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace kodavci {

namespace {

// Relative luminance of an sRGB colour, 0 for black to 1 for white. Each channel is first made
// linear, as the stored values are gamma encoded; the three weights add up to 1, with green
// counting most.
double luminance(const QColor &c)
{
    auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// as the readability guidelines measure it, 1 to 21
double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. The 0.05
    // keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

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
    // the text colour that reads on the 3D light of this palette: the window text where it does
    // (it is made for the window colour, which the light need not be near), else black or white
    {
        QPalette pal = palette();
        const QColor light = pal.color(QPalette::Light);
        const QColor text = pal.color(QPalette::WindowText);
        // For example, white text on a white light has ratio 1, below 4.5; black then scores 21
        // against 1 and is taken.
        if (contrastRatio(text, light) < 4.5)
            pal.setColor(QPalette::WindowText,
                         contrastRatio(Qt::black, light) >= contrastRatio(Qt::white, light) ? Qt::black : Qt::white);
        setPalette(pal);
    }

    auto *version = new QLabel(QStringLiteral("Kodavci v%1 #6").arg(QLatin1String(kVersion)), this);
    version->setObjectName(QStringLiteral("versionlabel"));
    version->setToolTip(QStringLiteral("version %1 build 6").arg(QLatin1String(kVersion)));
    QFont f = version->font();
    f.setBold(true);
    f.setPixelSize(16);
    version->setFont(f);
    version->move(28, 19);
    // Measured after the bold 16 pixel font is set; earlier, the label would get the size of the
    // default font and could cut the text off.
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
    picture->setAccessibleName(tr("the program's icon"));

    m_visit = new QPushButton(QStringLiteral("visit website"), this);
    m_visit->setObjectName(QStringLiteral("visitbutton"));
    m_visit->setGeometry(90, 224, 84, 24);
    connect(m_visit, &QPushButton::clicked, this, &Thakkindaform::visitbuttonClick);
    m_openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    // Must come after the button is made, as setWebsite uses m_visit without a check.
    setWebsite(websiteAddress());
}

void Thakkindaform::setWebsite(const QString &address)
{
    // Trimmed first, so an address of nothing but spaces counts as none and disables the button.
    m_website = address.trimmed();
    m_visit->setEnabled(!m_website.isEmpty());
    m_visit->setToolTip(m_website);
}

void Thakkindaform::visitbuttonClick()
{
    if (m_website.isEmpty())
        return;
    const QUrl url(m_website);
    // The order of the tests matters: an invalid address does not reach the opener, and an empty
    // opener is not called, which would throw. Either case, like an opener that returns false,
    // falls through to the warning.
    if (url.isValid() && m_openUrl && m_openUrl(url))
        return;
    // Without a browser the click would otherwise do nothing at all; the address can still be
    // copied from the box.
    qCWarning(lcUi) << "no browser opened" << m_website;
    QMessageBox box(QMessageBox::Warning, applicationTitle(),
                    tr("No web browser could be opened. The web site is at:\n%1").arg(m_website),
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("nobrowserbox"));
    // Plain text, so that characters of the address are shown as they are and not taken for
    // markup.
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    fitTitle(box);
    box.exec();
}

} // namespace kodavci

// The yardstick of the start-up benchmark: a bare Qt program that shows a dialog with the
// controls of the New Game dialog and nothing else (no main window, pictures, store or network).
// With KODAVCI_STARTUP_PROBE=1 it reports its first frame exactly as the game does.
#include "app/startup_probe.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>

namespace {

// Everything is built in the constructor at fixed coordinates, without layouts. Each control gets
// a parent, which deletes it, so no pointers are kept.
class BareDialog : public QDialog {
public:
    BareDialog()
    {
        setWindowTitle(QStringLiteral("New Game"));
        // The size is fixed because the absolute positions below would not follow a resize.
        setFixedSize(343, 308);
        setBackgroundRole(QPalette::Button);
        setAutoFillBackground(true);

        auto *style = new QGroupBox(QStringLiteral("game style"), this);
        style->setGeometry(8, 6, 160, 178);
        const char *modes[3] = {"human vs human", "human vs Kodavci", "internet game"};
        // Number of picture labels per mode, in the order of modes: the first two rows get two,
        // the last one.
        const int pictures[3] = {2, 2, 1};
        for (int i = 0; i < 3; ++i) {
            // The parent is the group box, so these positions count from its corner and the three
            // buttons exclude each other apart from the level buttons. The rows stand at y 39, 89
            // and 139.
            auto *b = new QRadioButton(style);
            b->setGeometry(14, 39 + 50 * i, 17, 17);
            b->setToolTip(QLatin1String(modes[i]));
            b->setChecked(i == 1);
            // empty where the game shows its mode pictures
            for (int j = 0; j < pictures[i]; ++j)
                (new QLabel(style))->setGeometry(44 + 40 * j, 31 + 50 * i, 32, 32);
        }
        // Two rows 38 pixels apart: the edit fields stand at y 202 and 240.
        for (int i = 0; i < 2; ++i) {
            (new QLabel(this))->setGeometry(14, 205 + 38 * i, 20, 20);
            auto *secret = new QLineEdit(this);
            secret->setGeometry(40, 202 + 38 * i, 64, 26);
            secret->setMaxLength(4);
            QFont f = secret->font();
            // A size in pixels keeps the text in proportion to the 26 pixel high field whatever
            // the screen's font scaling.
            f.setPixelSize(14);
            secret->setFont(f);
            // Only the second row is masked and locked; its four characters just fit the maximum
            // length.
            if (i == 1) {
                secret->setEchoMode(QLineEdit::Password);
                secret->setText(QStringLiteral("****"));
                secret->setEnabled(false);
            }
            auto *draw = new QPushButton(QStringLiteral("?"), this);
            draw->setGeometry(110, 203 + 38 * i, 26, 24);
            draw->setEnabled(i == 0);
        }
        auto *levels = new QGroupBox(QStringLiteral("difficulty level"), this);
        levels->setGeometry(178, 6, 157, 178);
        const char *names[4] = {"averell", "william", "jack", "joe"};
        for (int i = 0; i < 4; ++i) {
            // The parent is the dialog, not the group box, so x 198 is a dialog coordinate. The
            // box was created earlier and therefore lies beneath the buttons. Giving the mode
            // buttons this parent too would merge both sets into one exclusive choice.
            auto *b = new QRadioButton(QLatin1String(names[i]), this);
            b->setGeometry(198, 34 + 34 * i, 120, 22);
            b->setChecked(i == 1);
        }
        auto *calculates = new QCheckBox(QStringLiteral("Kodavci calculates"), this);
        // Puts the check mark to the right of its text.
        calculates->setLayoutDirection(Qt::RightToLeft);
        calculates->setGeometry(180, 196, 153, 22);
        calculates->setChecked(true);
        auto *reset = new QCheckBox(QStringLiteral("reset scores"), this);
        reset->setLayoutDirection(Qt::RightToLeft);
        reset->setGeometry(180, 222, 153, 22);
        auto *start = new QPushButton(QStringLiteral("start!"), this);
        start->setGeometry(240, 262, 93, 32);
        start->setEnabled(false);
        QFont bold = start->font();
        bold.setBold(true);
        start->setFont(bold);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    BareDialog dialog;
    // The predicate picks out the dialog itself among the objects the probe is asked about. The
    // probe is declared after the dialog and the application, so it is destroyed before either.
    kodavci::StartupProbe probe([&dialog](QObject *o) { return o == &dialog; });
    // Installed on the application before exec, so the probe sees the events of showing the
    // dialog; without the request no filter slows the event path.
    if (kodavci::StartupProbe::wanted())
        app.installEventFilter(&probe);
    dialog.exec();
    return 0;
}

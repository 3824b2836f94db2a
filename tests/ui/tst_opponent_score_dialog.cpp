// The score dialog: its controls and texts in both languages, the key filters of
// the two count boxes, the button's rules, and real modal runs.
#include "match/language.h"
#include "ui/pictures.h"
#include "ui/score_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using namespace kodavci;

namespace {

// Runs action on the score dialog once it is the active window.
void whenModal(std::function<void(Tinsanasorform *)> action)
{
    // A modal run blocks its caller, so the action must be armed beforehand. The timer then fires
    // inside the dialog's own event loop, trying again every 5 ms until the dialog is active.
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        // The cast gives null both when no window is active and when another one is, and in either
        // case the next tick tries again.
        auto *dialog = qobject_cast<Tinsanasorform *>(QApplication::activeWindow());
        if (!dialog || !dialog->isActiveWindow())
            return;
        // Stopped before the action runs, because the action may process events and a further tick
        // would start it again. deleteLater() is used since the timer is still delivering its
        // signal.
        timer->stop();
        timer->deleteLater();
        // The action has to end with the dialog closed, otherwise the modal run that waits for it
        // does not return.
        action(dialog);
    });
    timer->start();
}

// These lookups go by object name and give null for an unknown one. Most callers use the result
// directly, so the names must match those set in the dialog.
QLineEdit *box(QWidget *dialog, const char *name) { return dialog->findChild<QLineEdit *>(name); }
QLabel *label(QWidget *dialog, const char *name) { return dialog->findChild<QLabel *>(name); }
QPushButton *tamam(QWidget *dialog) { return dialog->findChild<QPushButton *>("tamam"); }

// Types each character into whatever holds the focus, as a user would.
void typeIntoFocus(const QString &keys)
{
    // The focus is looked up anew for each character, because a digit can move it. In "21" the 2
    // goes into the first box and the 1 into the second.
    for (QChar c : keys) {
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target);
        if (c == QLatin1Char('\b'))
            QTest::keyClick(target, Qt::Key_Backspace);
        else if (c == QLatin1Char('\t'))
            QTest::keyClick(target, Qt::Key_Tab);
        else
            QTest::keyClicks(target, QString(c));
    }
}

} // namespace

// The dialog is tested in two ways. Most tests show it through openDialog() and drive it from
// outside, while the modal ones arm whenModal() and then call runScoreDialog(), which returns the
// answer.
class TestOpponentScoreDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<Tinsanasorform> m_dialog;

    // Shows the dialog without a modal loop, so the test goes on at once. The pointer stays valid
    // until the next openDialog() or cleanup(), as m_dialog keeps the ownership.
    Tinsanasorform *openDialog(int guess = 5081)
    {
        m_dialog = std::make_unique<Tinsanasorform>(codeFromValue(guess));
        m_dialog->show();
        // QVERIFY cannot be used here, as it returns without a value and this function has a
        // result. Going on with an inactive dialog would make every focus check meaningless.
        if (!QTest::qWaitForWindowActive(m_dialog.get()))
            qFatal("the score dialog did not become active");
        return m_dialog.get();
    }

private slots:
    // Qt Test runs this after each test function and after each data row. The installed language
    // belongs to the whole application, so a Turkish row would otherwise affect the tests that
    // follow.
    void cleanup()
    {
        m_dialog.reset();
        installLanguage(TLanguage::english);
    }

    void controls()
    {
        Tinsanasorform *d = openDialog();
        QCOMPARE(d->objectName(), QString("insanasorform"));
        // the drawn 371 x 193, wider where the title needs it, the controls centred in it
        QCOMPARE(d->height(), 193);
        QVERIFY(d->width() >= 371);
        // Halving an odd width can put the centre one pixel off, hence the tolerance.
        QVERIFY(qAbs(tamam(d)->geometry().center().x() - d->width() / 2) <= 1);
        QVERIFY(d->windowFlags().testFlag(Qt::Tool));
        for (const char *name : {"Label3", "tcapt", "Label1", "Label2"}) {
            QVERIFY2(label(d, name), name);
            QCOMPARE(label(d, name)->font().family(), installedFamily(QStringLiteral("Verdana")));
            QVERIFY2(d->rect().contains(label(d, name)->geometry()), name);
        }
        for (const char *name : {"Edit1", "Edit2"}) {
            QVERIFY2(box(d, name), name);
            // One character is enough, since a count goes no higher than 4.
            QCOMPARE(box(d, name)->maxLength(), 1);
        }
        QVERIFY(tamam(d));
    }

    void texts_data()
    {
        QTest::addColumn<bool>("turkish");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("label3");
        QTest::addColumn<QString>("tcapt");
        QTest::addColumn<QString>("label1");
        QTest::addColumn<QString>("label2");
        QTest::addColumn<QString>("button");
        // The left edges differ between the languages because the captions differ in length, while
        // the boxes beside them keep their places.
        QTest::addColumn<QList<int>>("lefts");   // tcapt, Label1, Label2
        QTest::newRow("english") << false << "What is the result of my estimation?"
                                 << "Please compare my estimation with your secret number.."
                                 << "my estimation :    5081" << "positive :" << "negative :" << "okay"
                                 << QList<int>{115, 145, 141};
        QTest::newRow("turkish") << true << QString::fromUtf8("Tahminimin sonucu nedir?")
                                 << QString::fromUtf8("Şimdi lütfen tuttuğunuz sayı ile tahminimi karşılaştırın.")
                                 << "tahminim :    5081" << QString::fromUtf8("artı :") << "eksi :" << "tamam"
                                 << QList<int>{123, 157, 153};
    }
    void texts()
    {
        QFETCH(bool, turkish);
        QFETCH(QString, caption);
        QFETCH(QString, label3);
        QFETCH(QString, tcapt);
        QFETCH(QString, label1);
        QFETCH(QString, label2);
        QFETCH(QString, button);
        QFETCH(QList<int>, lefts);
        // The language is installed before the dialogs are built, so their first texts already
        // come from it.
        installLanguage(turkish ? TLanguage::turkish : TLanguage::english);
        // This dialog is not shown, and its estimation label still lacks the number. The one
        // opened below has "5081" in it, so the guess is filled in when the dialog is shown.
        Tinsanasorform before(codeFromValue(5081));
        QCOMPARE(label(&before, "tcapt")->text(), turkish ? QString("tahminim :") : QString("My estimation"));

        Tinsanasorform *d = openDialog();
        QCOMPARE(d->windowTitle(), caption);
        QCOMPARE(label(d, "Label3")->text(), label3);
        QCOMPARE(label(d, "tcapt")->text(), tcapt);
        QCOMPARE(label(d, "Label1")->text(), label1);
        QCOMPARE(label(d, "Label2")->text(), label2);
        QCOMPARE(tamam(d)->text(), button);
        // the drawn places, moved by as much as the dialog is wider on each side
        const int dx = (d->width() - 371) / 2;
        QCOMPARE(label(d, "tcapt")->x() - dx, lefts[0]);
        QCOMPARE(label(d, "Label1")->x() - dx, lefts[1]);
        QCOMPARE(label(d, "Label2")->x() - dx, lefts[2]);
        QCOMPARE(box(d, "Edit1")->pos() - QPoint(dx, 0), QPoint(218, 78));
        // Remembered so that the positions can be compared after the language switch.
        const QPoint boxes[] = {box(d, "Edit1")->pos(), box(d, "Edit2")->pos(), tamam(d)->pos()};

        // switching the language re-applies the texts and edges; the boxes stay put.
        // Outside a running event loop Qt does not announce a new translator itself.
        installLanguage(turkish ? TLanguage::english : TLanguage::turkish);
        QEvent languageChange(QEvent::LanguageChange);
        QCoreApplication::sendEvent(d, &languageChange);
        QCOMPARE(tamam(d)->text(), turkish ? QString("okay") : QString("tamam"));
        QCOMPARE(label(d, "tcapt")->text(), turkish ? QString("my estimation :    5081")
                                                    : QString("tahminim :    5081"));
        // Label1 now has the left edge of the other language: 157 after going from English to
        // Turkish, and 145 the other way.
        QCOMPARE(label(d, "Label1")->x() - dx, turkish ? 145 : 157);
        QCOMPARE(box(d, "Edit1")->pos(), boxes[0]);
        QCOMPARE(box(d, "Edit2")->pos(), boxes[1]);
        QCOMPARE(tamam(d)->pos(), boxes[2]);
    }

    void activation()
    {
        Tinsanasorform *d = openDialog(1203);
        QCOMPARE(label(d, "tcapt")->text(), QString("my estimation :    1203"));
        // Two empty boxes are no answer, so the button starts disabled and the focus waits in the
        // first box.
        QVERIFY(!tamam(d)->isEnabled());
        QCOMPARE(QApplication::focusWidget(), box(d, "Edit1"));
    }

    void keys_data()
    {
        // Each row types into firstBox and gives the expected content of both boxes, the state of
        // the button and the name of the widget that has the focus at the end.
        QTest::addColumn<QString>("firstBox");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("plus");
        QTest::addColumn<QString>("minus");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("focus");
        QTest::newRow("2 moves on") << "Edit1" << "2" << "2" << "" << false << "Edit2";
        // A possible pair enables the button and gives it the focus, so that Return can confirm it
        // at once.
        QTest::newRow("2 then 1: sum 3") << "Edit1" << "21" << "2" << "1" << true << "tamam";
        // 3 and 2 make 5, more than a code has digits. The digit stays in its box, but the button
        // remains disabled and the focus does not move on.
        QTest::newRow("3 then 2: sum 5") << "Edit1" << "32" << "3" << "2" << false << "Edit2";
        QTest::newRow("0 then 0") << "Edit1" << "00" << "0" << "0" << true << "tamam";
        QTest::newRow("0 then 4") << "Edit1" << "04" << "0" << "4" << true << "tamam";
        QTest::newRow("4 then 1") << "Edit1" << "41" << "4" << "1" << false << "Edit2";
        // Starting in the second box, the 1 goes there and the focus moves to the first, which
        // takes the 2. Typing order therefore differs from plus and minus order.
        QTest::newRow("minus first") << "Edit2" << "12" << "2" << "1" << true << "tamam";
        QTest::newRow("letters, signs, blanks refused") << "Edit1" << "a+- x" << "" << "" << false << "Edit1";
        // The 3 has already moved the focus on, so the Backspace lands in the empty second box and
        // must not reach back to the first.
        QTest::newRow("backspace in the empty box changes nothing") << "Edit1" << "3\b" << "3" << "" << false << "Edit2";
        // A 9 is accepted as a digit and only fails as part of a pair. The 7 finds the box full
        // and is dropped.
        QTest::newRow("one digit per box") << "Edit1" << "397" << "3" << "9" << false << "Edit2";
        // The 0 would make a possible pair with 3, but the full box does not take it. The pair
        // stays 3 and 2, and the button stays disabled.
        QTest::newRow("a digit a full box refuses is not judged") << "Edit1" << "320" << "3" << "2" << false << "Edit2";
        QTest::newRow("3 then 1: no code gives it") << "Edit1" << "31" << "3" << "1" << false << "Edit2";
        QTest::newRow("minus first, 1 then 3: refused too") << "Edit2" << "13" << "3" << "1" << false << "Edit1";
        QTest::newRow("backspace takes a digit back") << "Edit1" << "32\b" << "3" << "" << false << "Edit2";
        QTest::newRow("backspace, then a possible digit") << "Edit1" << "32\b0" << "3" << "0" << true << "tamam";
        // the first digit has moved the focus on already; Tab must not go round to it
        QTest::newRow("digit, Tab, digit") << "Edit1" << "2\t1" << "2" << "1" << true << "tamam";
        QTest::newRow("minus first, Tab, plus") << "Edit2" << "1\t2" << "2" << "1" << true << "tamam";
        // Here Tab really moves, because nothing was typed before it. The 2 goes into the second
        // box, and the focus then returns to the first, which is still empty.
        QTest::newRow("Tab between empty boxes moves on") << "Edit1" << "\t2" << "" << "2" << false << "Edit1";
    }
    void keys()
    {
        QFETCH(QString, firstBox);
        QFETCH(QString, typed);
        QFETCH(QString, plus);
        QFETCH(QString, minus);
        QFETCH(bool, enabled);
        QFETCH(QString, focus);
        Tinsanasorform *d = openDialog();
        box(d, qPrintable(firstBox))->setFocus();
        typeIntoFocus(typed);
        QCOMPARE(box(d, "Edit1")->text(), plus);
        QCOMPARE(box(d, "Edit2")->text(), minus);
        QCOMPARE(tamam(d)->isEnabled(), enabled);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        // Typing alone, even of a possible pair, neither closes the dialog nor stores a score.
        // That takes the button.
        QVERIFY(d->isVisible());
        QVERIFY(!d->storedScore());
    }

    void pasteCannotBringInLetters()
    {
        Tinsanasorform *d = openDialog();
        QLineEdit *edit1 = box(d, "Edit1");
        // insert() changes the text without a key event, so this shows that letters are refused by
        // the box itself and not just by its key handling.
        edit1->insert("x");
        QCOMPARE(edit1->text(), QString());
        edit1->insert("7");
        QCOMPARE(edit1->text(), QString("7"));
    }

    void buttonFollowsTheBoxes()
    {
        Tinsanasorform *d = openDialog();
        typeIntoFocus("30");
        QVERIFY(tamam(d)->isEnabled());
        QLineEdit *edit1 = box(d, "Edit1");
        QLineEdit *edit2 = box(d, "Edit2");
        // Selecting everything first lets the new digit replace the old one, as a full box takes
        // no second character. An empty string for keys clears the box.
        auto retype = [](QLineEdit *edit, const char *keys) {
            edit->setFocus();
            edit->selectAll();
            if (*keys)
                QTest::keyClicks(edit, keys);
            else
                QTest::keyClick(edit, Qt::Key_Backspace);
        };

        // an emptied box takes the answer away: okay is disabled and stores nothing
        edit2->setFocus();
        // Home puts the cursor before the digit so that Delete has something to remove. This
        // covers a way of emptying the box other than Backspace.
        QTest::keyClick(edit2, Qt::Key_Home);
        QTest::keyClick(edit2, Qt::Key_Delete);
        QCOMPARE(edit2->text(), QString());
        QVERIFY(!tamam(d)->isEnabled());
        // A click on the disabled button must have no effect, so the dialog stays open and no
        // score is stored.
        QTest::mouseClick(tamam(d), Qt::LeftButton);
        QVERIFY(d->isVisible());
        QVERIFY(!d->storedScore());
        // both boxes cleared
        retype(edit1, "");
        QCOMPARE(edit1->text(), QString());
        QVERIFY(!tamam(d)->isEnabled());

        // pairs no code gives: 3 plus and 1 minus, a sum of 5
        retype(edit1, "3");
        retype(edit2, "1");
        QVERIFY(!tamam(d)->isEnabled());
        // The second box still holds 1, so this pair adds up to 5, whereas 3 and 1 made 4 and was
        // refused all the same.
        retype(edit1, "4");
        QCOMPARE(edit1->text(), QString("4"));
        QVERIFY(!tamam(d)->isEnabled());
        QTest::mouseClick(tamam(d), Qt::LeftButton);
        QVERIFY(d->isVisible());
        QVERIFY(!d->storedScore());

        // a possible pair again: stored, and the dialog closes
        retype(edit1, "2");
        QVERIFY(tamam(d)->isEnabled());
        QTest::mouseClick(tamam(d), Qt::LeftButton);
        QVERIFY(!d->isVisible());
        QCOMPARE(d->result(), int(QDialog::Accepted));
        // The score is stored as plus 2 and minus 1. The expected value is wrapped in an optional
        // because QCOMPARE needs the same type on both sides.
        QCOMPARE(d->storedScore(), std::optional<TScore>(TScore{2, 1}));
        QCOMPARE(d->answer(), std::optional<TScore>(TScore{2, 1}));
    }

    void refusalLine_data()
    {
        QTest::addColumn<bool>("turkish");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("line");   // empty: no line shown
        QTest::newRow("sum above 4") << false << "32" << "Plus and minus make at most 4.";
        // The sum is 4 and passes the first rule, so this pair has its own line that names both
        // counts.
        QTest::newRow("3 plus, 1 minus") << false << "31" << "No number gives 3 plus and 1 minus.";
        QTest::newRow("4 plus, 0 minus") << false << "40" << "";
        QTest::newRow("one box only") << false << "3" << "";
        // The line goes away as soon as the pair is incomplete again. It describes what the boxes
        // hold now, not the last mistake.
        QTest::newRow("taken back") << false << "31\b" << "";
        QTest::newRow("corrected") << false << "32\b0" << "";
        QTest::newRow("turkish: sum above 4") << true << "41" << QString::fromUtf8("Artı ile eksi en fazla 4 eder.");
        QTest::newRow("turkish: 3 plus, 1 minus") << true << "31" << QString::fromUtf8("3 artı 1 eksi veren bir sayı yoktur.");
    }
    void refusalLine()
    {
        QFETCH(bool, turkish);
        QFETCH(QString, typed);
        QFETCH(QString, line);
        installLanguage(turkish ? TLanguage::turkish : TLanguage::english);
        Tinsanasorform *d = openDialog();
        typeIntoFocus(typed);
        QLabel *why = label(d, "Label4");
        QVERIFY(why);
        // For rows without a text only the hidden state counts, so the checks of wording and place
        // are skipped below.
        QCOMPARE(why->isVisible(), !line.isEmpty());
        if (line.isEmpty())
            return;
        QCOMPARE(why->text(), line);
        // one line across the dialog, between the boxes and the button
        QVERIFY(why->sizeHint().width() <= d->width());
        QVERIFY(d->rect().contains(why->geometry()));
        QVERIFY(!why->geometry().intersects(box(d, "Edit2")->geometry()));
        QVERIFY(!why->geometry().intersects(tamam(d)->geometry()));
    }

    void modalRunAnswered()
    {
        whenModal([](Tinsanasorform *d) {
            QCOMPARE(label(d, "tcapt")->text(), QString("my estimation :    9876"));
            // After "21" the focus is on the button, so the Return that follows presses it and
            // ends the modal run.
            typeIntoFocus("21");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QCOMPARE(runScoreDialog(nullptr, codeFromValue(9876)), std::optional<TScore>(TScore{2, 1}));
    }

    void leftUnanswered_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << QStringLiteral("escape");
        QTest::newRow("its close box") << QStringLiteral("close");
        QTest::newRow("torn down from outside") << QStringLiteral("done");
    }

    // Every way out of the dialog short of okay is no answer: nothing comes back, not 0 and 0,
    // also with a count typed or a refused pair stored.
    void leftUnanswered()
    {
        QFETCH(QString, how);
        // Capturing by reference works because runScoreDialog() runs the action while this
        // function is still waiting in it.
        whenModal([&](Tinsanasorform *d) {
            // "30" is a possible pair and enables the button. Replacing the 0 by 2 makes the sum
            // 5, so the click below is refused and the dialog is still open for each way out.
            typeIntoFocus("30");
            box(d, "Edit2")->setFocus();
            box(d, "Edit2")->selectAll();
            QTest::keyClicks(box(d, "Edit2"), "2");
            QTest::mouseClick(tamam(d), Qt::LeftButton);
            QVERIFY(d->isVisible());
            if (how == QLatin1String("escape"))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else if (how == QLatin1String("close"))
                QVERIFY(d->close());
            else
                d->done(QDialog::Rejected);
            QVERIFY(!d->isVisible());
        });
        // An empty optional is expected, so a caller can tell an abandoned dialog from a real
        // answer of 0 and 0.
        QCOMPARE(runScoreDialog(nullptr, codeFromValue(1023)), std::optional<TScore>());
    }

    // A refused pair keeps the dialog for a correction; the corrected one is the answer.
    void refusedPairKeepsTheDialog()
    {
        whenModal([](Tinsanasorform *d) {
            typeIntoFocus("30");
            box(d, "Edit2")->setFocus();
            box(d, "Edit2")->selectAll();
            QTest::keyClicks(box(d, "Edit2"), "2");
            QTest::mouseClick(tamam(d), Qt::LeftButton);
            QVERIFY(d->isVisible());
            // The box is full with the refused 2 and has to be emptied before it accepts the 0.
            // The pair is then 3 and 0, and the second click closes the dialog.
            QTest::keyClick(box(d, "Edit2"), Qt::Key_Backspace);
            QTest::keyClicks(box(d, "Edit2"), "0");
            QTest::mouseClick(tamam(d), Qt::LeftButton);
        });
        QCOMPARE(runScoreDialog(nullptr, codeFromValue(1023)), std::optional<TScore>(TScore{3, 0}));
    }
};

// Supplies main() with a QApplication, which the widgets need. The include below brings in the
// generated code for the Q_OBJECT class defined in this source file.
QTEST_MAIN(TestOpponentScoreDialog)
#include "tst_opponent_score_dialog.moc"

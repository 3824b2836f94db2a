// The new game dialog: mode, secret codes, level and options of the next match.
#pragma once

#include "match/match_setup.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kodavci {

class RandomSource;

class Tyenioyunformu : public QDialog {
    Q_OBJECT
public:
    // Shows the context; what was chosen is chosen() once the dialog has closed.
    Tyenioyunformu(const NewGameContext &context, RandomSource &random, QWidget *parent = nullptr);

    const NewGameResult &chosen() const { return m_result; }

    // Help opener for F1 and the title bar's help button (context 4).
    static void setHelpHandler(void (*handler)(int context));

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void formCreate();
    void formActivate();
    void applyTexts();
    // the keyboard to target, also when an arrow key on a mode button chose the mode
    void keyboardTo(QWidget *target);
    void radioButton1Click();
    void radioButton2Click();
    void radioButton3Click();
    void tutChange();
    void tut2Change();
    void at1Click();
    void at2Click();
    void itimatClick();
    void drawInto(QLineEdit *box, QLineEdit *other);
    int talliesNow() const;
    void baslaClick();
    bool codeKeyPress(QLineEdit *box, QLineEdit *other, QKeyEvent *event);
    void setLevelsEnabled(bool enabled);
    void openHelp();

    const NewGameContext m_context;
    NewGameResult m_result;
    RandomSource &m_random;
    bool m_activated = false;

    QGroupBox *GroupBox1;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QRadioButton *RadioButton3;
    QLabel *Image1, *Image2, *Image3, *Image4, *Image5, *Image6, *Image7;
    QLineEdit *tut;
    QLineEdit *tut2;
    QPushButton *at1;
    QPushButton *at2;
    QGroupBox *zdgrup;
    QRadioButton *avarel;
    QRadioButton *akilli;
    QRadioButton *dahaakilli;
    QRadioButton *cokakilli;
    QCheckBox *itimat;
    QCheckBox *sifirla;
    QPushButton *basla;
};

} // namespace kodavci

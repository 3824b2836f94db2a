// A real main window with a clock, a random source, dialogs and a store of the test's own.
#pragma once

#include "app/composition.h"
#include "fixed_clock.h"
#include "match/language.h"
#include "match_probe.h"
#include "scripted_prompts.h"
#include "store/statistics_store.h"
#include "ui/help_window.h"
#include "ui/main_window.h"
#include "ui/new_game_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <memory>

namespace kodavci {

// How the test fills in a new game dialog.
struct DialogChoice {
    int mode = 2;              // 1 two players, 2 against the computer, 3 internet
    QString first = QStringLiteral("1023");
    QString second;
    bool autoScoring = true;
    QString level;             // object name of a level button, empty: as offered
    bool start = true;
};

class WindowFixture {
public:
    explicit WindowFixture(const QString &storePath, quint16 port = 0, std::uint32_t seed = 7)
        : random(seed), store(storePath)
    {
        LocalTime t;
        t.year = 2026;
        t.month = 6;
        t.day = 10;
        t.hour = 12;
        t.dayOfWeek = 3;
        clock.set(t);
        AppServices services;
        services.clock = &clock;
        services.random = &random;
        services.prompts = &prompts;
        services.store = &store;
        services.port = port;
        game = std::make_unique<Composition>(services);
        window = &game->window();
        window->setNewGameDialogRunner([this](Tyenioyunformu &dialog) { fill(dialog); });
    }

    void startUp()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        game->runStartUp();
        QApplication::setActiveWindow(window);
    }

    void fill(Tyenioyunformu &dialog)
    {
        ++dialogsShown;
        dialog.show();
        const DialogChoice c = next;
        if (!c.start) {
            dialog.reject();
            return;
        }
        dialog.findChild<QRadioButton *>(QStringLiteral("RadioButton%1").arg(c.mode))->setChecked(true);
        if (!c.level.isEmpty())
            QTest::mouseClick(dialog.findChild<QRadioButton *>(c.level), Qt::LeftButton, {}, QPoint(8, 11));
        auto *itimat = dialog.findChild<QCheckBox *>(QStringLiteral("itimat"));
        if (!c.autoScoring && c.mode == 2)
            QTest::mouseClick(itimat, Qt::LeftButton);
        auto *tut = dialog.findChild<QLineEdit *>(QStringLiteral("tut"));
        auto *tut2 = dialog.findChild<QLineEdit *>(QStringLiteral("tut2"));
        if (tut->isEnabled()) {
            tut->clear();
            QTest::keyClicks(tut, c.first);
        }
        if (c.mode == 1)
            QTest::keyClicks(tut2, c.second);
        auto *basla = dialog.findChild<QPushButton *>(QStringLiteral("basla"));
        QVERIFY(basla->isEnabled());
        QTest::mouseClick(basla, Qt::LeftButton);
    }

    template <typename T>
    T *get(const QString &name) const { return window->findChild<T *>(name); }
    QLineEdit *box(int i) const { return get<QLineEdit>(QStringLiteral("tahminkutusu%1").arg(i)); }
    QPushButton *ok(int i) const { return get<QPushButton>(i == 1 ? QStringLiteral("ok_bir") : QStringLiteral("ok_iki")); }
    QTextEdit *board(int i) const { return get<QTextEdit>(QStringLiteral("m%1").arg(i)); }
    QStringList lines(int i) const
    {
        const QString text = board(i)->toPlainText();
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }
    QString label(const char *name) const { return get<QLabel>(QLatin1String(name))->text(); }

    // types a guess and submits it with Enter, as a player does
    void guess(int i, const QString &code)
    {
        // a closed modal dialog hands the activation back to the window
        if (QApplication::activeWindow() != window)
            QApplication::setActiveWindow(window);
        box(i)->setFocus();
        QTest::keyClicks(box(i), code);
        if (code.size() == 4)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    QStringList messages() const { return prompts.texts(QStringLiteral("message")); }
    const TMatchState &state() const { return game->controller().state(); }
    MatchController &controller() { return game->controller(); }
    // A position set up as a match starts: the running match against the computer begun
    // again, the same choices with a code of the computer's that the test knows.
    void restartAgainst(const char *computerSecret)
    {
        const TMatchState &s = state();
        MatchSetup setup;
        setup.level = s.level;
        setup.autoScoring = s.autoScoring;
        setup.firstSecret = s.firstSecret;
        setup.secondSecret = codeFromText(computerSecret);
        NewGameResult again;
        again.level = s.level;
        again.start = setup;
        controller().applyNewGame(again);
    }

    FixedClock clock;
    EngineRandom random;
    ScriptedPrompts prompts;
    StatisticsStore store;
    DialogChoice next;
    int dialogsShown = 0;
    std::unique_ptr<Composition> game;
    Tkodavciform *window = nullptr;
};

} // namespace kodavci

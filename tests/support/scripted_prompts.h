// Answers the game's modal questions from a script and records every question.
#pragma once

#include "match/prompts.h"

#include <QStringList>
#include <deque>
#include <functional>

namespace kodavci {

class ScriptedPrompts : public Prompts {
public:
    struct Asked {
        QString kind;   // "message", "error", "confirm", "text", "save", "score"
        QString text;
    };

    void message(const QString &text) override { record("message", text); }
    void error(const QString &text) override { record("error", text); }
    bool confirm(const QString &text) override
    {
        record("confirm", text);
        return takeFront(confirmAnswers, false);
    }
    std::optional<QString> askText(const QString &caption, const QString &prompt,
                                   const QString &initial) override
    {
        record("text", caption + QLatin1Char('|') + prompt + QLatin1Char('|') + initial);
        return takeFront(textAnswers, std::optional<QString>{});
    }
    // Connect is the text question with the found games beside it: it is recorded as "text",
    // answered from connectAnswers (or connectAnswerer, which sees the games), else from
    // textAnswers as a typed address.
    std::optional<ConnectAnswer> askConnect(const QString &caption, const QString &prompt,
                                            const QString &initial, FoundGames *games) override
    {
        connectGames = games;
        record("text", caption + QLatin1Char('|') + prompt + QLatin1Char('|') + initial);
        if (connectAnswerer)
            return connectAnswerer(games);
        if (!connectAnswers.empty())
            return takeFront(connectAnswers, std::optional<ConnectAnswer>{});
        std::optional<QString> text = takeFront(textAnswers, std::optional<QString>{});
        if (!text)
            return std::nullopt;
        return ConnectAnswer{*text, QString()};
    }
    QString askSaveFileName() override
    {
        record("save", QString());
        return takeFront(saveAnswers, QString());
    }
    std::optional<TScore> askScore(const TCode &guess) override
    {
        record("score", QString::fromStdString(codeToText(guess)));
        if (scoreAnswerer)
            return scoreAnswerer(guess);
        return takeFront(scoreAnswers, std::optional<TScore>{});
    }

    QStringList texts(const QString &kind) const
    {
        QStringList out;
        for (const auto &a : asked)
            if (a.kind == kind)
                out << a.text;
        return out;
    }

    std::deque<bool> confirmAnswers;
    std::deque<std::optional<QString>> textAnswers;
    std::deque<QString> saveAnswers;
    std::deque<std::optional<TScore>> scoreAnswers;
    std::function<std::optional<TScore>(const TCode &)> scoreAnswerer;
    std::deque<std::optional<ConnectAnswer>> connectAnswers;
    std::function<std::optional<ConnectAnswer>(FoundGames *)> connectAnswerer;
    FoundGames *connectGames = nullptr;  // what the last Connect was given
    std::vector<Asked> asked;
    // Runs inside every question, as a modal box's nested event loop would.
    std::function<void()> whileOpen;

private:
    void record(const char *kind, const QString &text)
    {
        asked.push_back({QString::fromLatin1(kind), text});
        if (whileOpen)
            whileOpen();
    }

    // The answer is moved straight into the return value and popped afterwards: a local copy
    // of an optional<QString> made GCC's optimiser warn about its unset payload.
    template <typename T>
    static T takeFront(std::deque<T> &q, T fallback)
    {
        if (q.empty())
            return fallback;
        struct PopFront {
            std::deque<T> &queue;
            ~PopFront() { queue.pop_front(); }
        } pop{q};
        return std::move(q.front());
    }
};

} // namespace kodavci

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
    template <typename T, typename D>
    static T takeFront(std::deque<T> &q, D fallback)
    {
        if (q.empty())
            return fallback;
        T v = q.front();
        q.pop_front();
        return v;
    }
};

} // namespace kodavci

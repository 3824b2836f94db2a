// Every modal question the game asks goes through this one service: the program
// shows real dialogs, tests answer from a script and record what was asked.
#pragma once

#include "core/code.h"
#include "match/found_games.h"

#include <QString>
#include <optional>

namespace kodavci {

class Prompts {
public:
    virtual ~Prompts() = default;

    // A box with one OK button; the text is shown as plain text.
    virtual void message(const QString &text) = 0;
    // The same, with the error icon.
    virtual void error(const QString &text) = 0;
    // Yes / No; true only for Yes.
    virtual bool confirm(const QString &text) = 0;
    // A one-line input dialog; nullopt when cancelled.
    virtual std::optional<QString> askText(const QString &caption, const QString &prompt,
                                           const QString &initial) = 0;
    // A file save dialog without filter or default name; empty when cancelled.
    virtual QString askSaveFileName() = 0;
    // The score dialog for one guess of the computer: the last pair its button
    // stored, or nullopt when it was closed before storing one.
    virtual std::optional<TScore> askScore(const TCode &guess) = 0;

    // What the Connect dialog hands back: the text to connect to, and the key of the
    // found game it came from (empty when typed).
    struct ConnectAnswer {
        QString text;
        QString gameKey;
    };
    // The Connect dialog: an address box under the list of the games found on this network
    // (none when games is null). Without a list of its own, it is the one-line question.
    virtual std::optional<ConnectAnswer> askConnect(const QString &caption, const QString &prompt,
                                                    const QString &initial, FoundGames *games)
    {
        Q_UNUSED(games);
        std::optional<QString> text = askText(caption, prompt, initial);
        if (!text)
            return std::nullopt;
        return ConnectAnswer{*text, QString()};
    }
};

} // namespace kodavci

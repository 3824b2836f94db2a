// The Internet menu's "ask the router" switch, kept between runs: on unless the player turned it
// off. It lives beside the statistics, in <GenericConfigLocation>/kodavci/settings.ini, in a file
// of its own so that the statistics file keeps exactly the bytes it always had. The file is its
// INI text as QSettings writes it, reached and written with the statistics store's care
// (store_file.h): no link of another user's or to their files, no folder or file of theirs, no
// folder others may write, nothing made in another user's home when run by root, never waiting
// on what is not a regular file, and replaced whole under its lock. Failures end quietly, with
// a line in the log: the switch is then on, or stays as it is for this run.
#pragma once

#include <QString>

namespace kodavci {

class RouterSetting {
public:
    RouterSetting();
    explicit RouterSetting(QString iniFilePath);

    bool askRouter() const;
    void setAskRouter(bool ask);
    QString location() const { return m_path; }

private:
    QString m_path;
};

} // namespace kodavci

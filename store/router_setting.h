// The Internet menu's "ask the router" switch, kept between runs (on unless the player turned it
// off), and the address last typed into Connect. Both live in settings.ini beside the statistics
// (IniSettings: a file of its own, so the statistics file keeps exactly the bytes it always had,
// written with the statistics store's care). Failures end quietly, with a line in the log: the
// switch is then on, or stays as it is for this run.
#pragma once

#include <QString>

namespace kodavci {

class RouterSetting {
public:
    RouterSetting();
    explicit RouterSetting(QString iniFilePath);

    bool askRouter() const;
    void setAskRouter(bool ask);
    // The address last typed into Connect, offered there again the next time.
    QString lastAddress() const;
    void setLastAddress(const QString &address);
    QString location() const { return m_path; }

private:
    QString m_path;
};

} // namespace kodavci

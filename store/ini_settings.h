// The values of <GenericConfigLocation>/kodavci/settings.ini (the router switch, the last address,
// the XMPP account's address, its lobby room...), kept with the statistics store's care
// (store_file.h): no link of another user's or to their files, no folder or file of theirs, no
// folder others may write, nothing made in another user's home when run by root, never waiting
// on what is not a regular file; the file is read and replaced whole under its lock as QSettings
// writes it, and a file too large to be ours is set aside. Failures end quietly with a line in
// the log: a value is then missing, or stays as it was.
#pragma once

#include <QString>
#include <QVariant>

namespace kodavci {

class IniSettings {
public:
    explicit IniSettings(QString iniFilePath);

    // invalid when missing or unreadable
    QVariant value(const QString &key) const;
    void setValue(const QString &key, const QVariant &value);
    QString location() const { return m_path; }

private:
    QString m_path;
};

} // namespace kodavci

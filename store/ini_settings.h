// A few more values of <GenericConfigLocation>/kodavci/settings.ini (the XMPP account's address,
// its lobby room...), beside the router switch and kept with the same care (store_file.h): the
// file is read and replaced whole under its lock, never through a link or a folder that is not
// the user's, and a file too large to be ours is set aside. Failures end quietly with a line in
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

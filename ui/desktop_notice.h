// A desktop notification through the session's notification service
// (org.freedesktop.Notifications on the D-Bus session bus). It reaches a player whose window
// system has no other way for a program in the background to ask for attention (Wayland).
// Where there is no session bus or no service, nothing happens and nothing is said.
#pragma once

#include <QObject>
#include <QString>

namespace kodavci {

class DesktopNotice : public QObject {
    Q_OBJECT
public:
    // The bus is reached at the first notice, never before.
    explicit DesktopNotice(QObject *parent = nullptr);

    // Shows the notice, in place of this object's last one while that is still up. Returns
    // false when there is no session bus to send it on; whether a service shows it is not
    // waited for.
    bool show(const QString &summary, const QString &body);
    // Takes the last notice down, if the service still shows it.
    void withdraw();

    // The desktop entry the notices name, so the service shows the game's name and icon.
    static constexpr const char *kDesktopEntry = "io.github.kodavci.Kodavci";

signals:
    // The service has answered a notice with its id (tests wait for it).
    void shown(uint id);

private:
    uint m_lastId = 0;
};

} // namespace kodavci

#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QPushButton;
class QUrl;

namespace kodavci {

class Thakkindaform : public QDialog {
    Q_OBJECT
public:
    // Opens an address in the desktop's browser; false when nothing opened it.
    using UrlOpener = std::function<bool(const QUrl &)>;

    explicit Thakkindaform(QWidget *parent = nullptr);

    // The web site the build names; empty when it names none.
    static QString websiteAddress();

    // The site "visit website" opens: the build's by default. Without one the button is
    // disabled.
    void setWebsite(const QString &address);
    QString website() const { return m_website; }
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }

private:
    void visitbuttonClick();

    QPushButton *m_visit = nullptr;
    QString m_website;
    UrlOpener m_openUrl;
};

} // namespace kodavci

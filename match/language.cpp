/*
 * Switches the language by first removing and freeing the old translators, then loading the
 * Turkish ones, which the static list keeps alive because Qt does not own them.
 */
#include "match/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>
#include <memory>
#include <vector>

namespace kodavci {

namespace {
std::vector<std::unique_ptr<QTranslator>> &translators()
{
    static std::vector<std::unique_ptr<QTranslator>> list;
    return list;
}
TLanguage g_language = TLanguage::english;
} // namespace

void installLanguage(TLanguage language)
{
    auto &list = translators();
    for (auto &t : list)
        QCoreApplication::removeTranslator(t.get());
    list.clear();
    g_language = language;
    if (language != TLanguage::turkish)
        return;
    const QDir dir(QStringLiteral(":/i18n"));
    const QStringList files = dir.entryList({QStringLiteral("*_tr.qm")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        auto t = std::make_unique<QTranslator>();
        // A file that fails to load is skipped without a report, and installedLanguage() still
        // says Turkish.
        if (t->load(dir.filePath(file))) {
            QCoreApplication::installTranslator(t.get());
            list.push_back(std::move(t));
        }
    }
}

TLanguage installedLanguage()
{
    return g_language;
}

} // namespace kodavci

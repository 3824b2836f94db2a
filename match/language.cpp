#include "match/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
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
        if (t->load(dir.filePath(file))) {
            QCoreApplication::installTranslator(t.get());
            list.push_back(std::move(t));
        }
    }
    // Qt's own words (the boxes' buttons, the socket errors) come from the toolkit's catalogue;
    // installed last, it is asked first, and it holds none of ours
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(QStringLiteral("qtbase_tr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt.get());
        list.push_back(std::move(qt));
    }
}

TLanguage installedLanguage()
{
    return g_language;
}

} // namespace kodavci

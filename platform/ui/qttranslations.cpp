#include "platform/ui/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>
#include <vector>

namespace platform {

namespace {
std::vector<std::unique_ptr<QTranslator>> &installed()
{
    static std::vector<std::unique_ptr<QTranslator>> translators;
    return translators;
}
} // namespace

bool useQtTranslations(const QLocale &language)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    std::vector<std::unique_ptr<QTranslator>> loaded;
    // "qt" gathers the base modules (widgets, print support, multimedia); the web engine has a
    // catalogue of its own.
    for (const char *catalogue : {"qt", "qtwebengine"}) {
        auto t = std::make_unique<QTranslator>();
        if (t->load(language, QString::fromLatin1(catalogue), QStringLiteral("_"), folder))
            loaded.push_back(std::move(t));
        else if (loaded.empty())
            return false; // without the base catalogue the language is not Qt's
    }
    for (const auto &t : installed())
        QCoreApplication::removeTranslator(t.get());
    installed() = std::move(loaded);
    for (const auto &t : installed())
        QCoreApplication::installTranslator(t.get());
    return true;
}

} // namespace platform

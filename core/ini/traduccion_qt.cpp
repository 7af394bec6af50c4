/*
 * Loads Qt's own qtbase translation for Argentine Spanish and installs it once for the
 * application; the shared pointer is set only after a successful load, so a failed attempt can be
 * repeated and removal without a load does nothing.
 */
#include "traduccion_qt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
// The one translator of the run.
QTranslator* traductor = nullptr;
}  // namespace

bool CargarTraduccionQt() {
    if (traductor) return true;
    auto* t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QLocale(QLocale::Spanish, QLocale::Argentina), QStringLiteral("qtbase"),
                 QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    traductor = t;
    return true;
}

void QuitarTraduccionQt() {
    if (!traductor) return;
    QCoreApplication::removeTranslator(traductor);
    delete traductor;
    traductor = nullptr;
}

#pragma once
// A message whose cause a library told in its own words (the database engine's "file is not a
// database", an integrity check's finding): the program's sentence comes first, in the user's
// language, and the library's text follows on a line of its own, marked as the technical
// detail, for whoever supports the installation.

#include <QString>

inline const QString kRotuloDetalleTecnico = QStringLiteral("Detalle técnico: ");

// `frase`, then `tecnico` as the technical detail (nothing more when it is blank).
inline QString ConDetalleTecnico(const QString& frase, const QString& tecnico) {
    const QString detalle = tecnico.trimmed();
    if (detalle.isEmpty()) return frase;
    return frase + QStringLiteral("\n\n") + kRotuloDetalleTecnico + detalle;
}

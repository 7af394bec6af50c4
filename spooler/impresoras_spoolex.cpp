/*
 * Stores printer definitions in the ini file, one section per printer, and parses the numbers
 * typed in their fields. The shared cInifile remembers its section and key, so the section is set
 * first and the key before each read or write. ValorNumerico returns a number for whatever text it
 * gets; EsNumero tells a blank or malformed one apart from 0.
 */
#include "impresoras_spoolex.h"

#include <QRegularExpression>
#include <limits>

#include "cInifile.h"

namespace {

QString Leer(cInifile& ini, const QString& clave) {
    ini.setKey(clave);
    return ini.Value();
}

bool Grabar(cInifile& ini, const QString& clave, const QString& valor) {
    ini.setKey(clave);
    ini.setValue(valor);
    return ini.Success();
}

}  // namespace

DefinicionImpresoraSpoolex LeerDefinicion(cInifile& ini, const QString& nombre) {
    ini.setSection(nombre.toUpper());
    DefinicionImpresoraSpoolex d;
    d.renglonesPagina = Leer(ini, kClaveRenglonesPagina);
    d.renglonesEncabezado = Leer(ini, kClaveRenglonesEncabezado);
    d.entrePaginas = Leer(ini, kClaveEntrePaginas);
    d.lpt = Leer(ini, kClaveLpt);
    d.comprimida = Leer(ini, kClaveComprimida);
    // Any number but 0 turns it on, "-1" included.
    d.numeroPagina = ValorNumerico(Leer(ini, kClaveNumeroPagina)) != 0;
    return d;
}

bool GrabarDefinicion(cInifile& ini, const QString& nombre, const DefinicionImpresoraSpoolex& d) {
    ini.setSection(nombre);
    auto numero = [](const QString& t) { return QString::number(ValorNumerico(t)); };
    // The first failure stops the chain, so later keys are not attempted. "66,5" is stored as "66"
    // and a blank as "0"; comprimida goes in as typed.
    return Grabar(ini, kClaveRenglonesPagina, numero(d.renglonesPagina)) &&
           Grabar(ini, kClaveRenglonesEncabezado, numero(d.renglonesEncabezado)) &&
           Grabar(ini, kClaveEntrePaginas, numero(d.entrePaginas)) &&
           Grabar(ini, kClaveLpt, numero(d.lpt)) && Grabar(ini, kClaveComprimida, d.comprimida) &&
           Grabar(ini, kClaveNumeroPagina,
                  d.numeroPagina ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList NombresImpresoras(cInifile& ini) {
    QStringList nombres;
    qint32 cantidad = 0;
    ini.EnumerateAllSections(nombres, cantidad);
    return nombres;
}

bool NombreImpresoraValido(const QString& nombre) {
    static const QRegularExpression prohibidos(QStringLiteral("[\\[\\]=;\\r\\n]"));
    return !nombre.trimmed().isEmpty() && !nombre.contains(prohibidos);
}

// The whole text must match: "6." and ",5" pass; "", "." and "12a" do not.
bool EsNumero(const QString& texto) {
    static const QRegularExpression numero(
        QStringLiteral("^\\s*[+-]?([0-9]+([.,][0-9]*)?|[.,][0-9]+)\\s*$"));
    return numero.match(texto).hasMatch();
}

// Takes the leading whole number and ignores the rest: "6,9" gives 6, ",5" gives 0.
int ValorNumerico(const QString& texto) {
    qsizetype i = 0;
    while (i < texto.size() && texto.at(i).isSpace()) ++i;
    bool negativo = false;
    if (i < texto.size() && (texto.at(i) == QLatin1Char('+') || texto.at(i) == QLatin1Char('-')))
        negativo = texto.at(i++) == QLatin1Char('-');
    long long v = 0;
    for (; i < texto.size() && texto.at(i) >= QLatin1Char('0') && texto.at(i) <= QLatin1Char('9');
         ++i) {
        v = v * 10 + (texto.at(i).unicode() - '0');
        // Capping at each digit keeps v within long long: "3000000000" gives 2147483647.
        if (v > std::numeric_limits<int>::max()) {
            v = std::numeric_limits<int>::max();
            break;
        }
    }
    return int(negativo ? -v : v);
}

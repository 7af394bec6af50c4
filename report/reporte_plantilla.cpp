/*
 * Turns the text of a report template into a Plantilla, finds template files on disk and copies
 * them between folders. LeerPlantilla resolves the path, reads and decodes the bytes, and hands
 * the text to Lector, which walks it line by line: a [section] line picks the zone, and the lines
 * under it are read by that zone's rule. Cross references are settled after the last line, so
 * sections may use what is declared further down. Errors in the text leave as ErrorInforme with
 * the file name and line. Interpreted templates are kept in a list shared by all threads under a
 * mutex.
 */
#include "reporte_plantilla.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <mutex>

#include "archivos.h"
#include "reporte_error.h"
#include "reporte_valor.h"

// Makes names comparable whatever their case, accents or spacing. Form D splits an accented letter
// into its base and its mark, and dropping the marks leaves the base: " Encabezado   PÁGINA "
// gives "encabezado pagina". The final simplified() leaves single blanks, so a caller can split on
// one blank and get no empty words.
QString NormalizarClave(const QString& s) {
    QString d = s.trimmed().toLower().normalized(QString::NormalizationForm_D);
    QString r;
    for (QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing) r += c;
    return r.simplified();
}

// `grupo` counts from 1 and the band lists from 0, hence the -1. The page bands belong to the
// template and not to a part, but `parte` must still be a valid index because it is looked up
// first. The result refers into the template.
const BandaPlantilla& Plantilla::Banda(int parte, TipoBanda t, int grupo) const {
    const ParteInforme& p = partes.at(parte);
    switch (t) {
        case TipoBanda::EncabezadoInforme:
            return p.encabezado;
        case TipoBanda::EncabezadoPagina:
            return encabezadoPagina;
        case TipoBanda::EncabezadoGrupo:
            return p.encabezadosGrupo.at(grupo - 1);
        case TipoBanda::Detalle:
            return p.detalle;
        case TipoBanda::PieGrupo:
            return p.piesGrupo.at(grupo - 1);
        case TipoBanda::PiePagina:
            return piePagina;
        case TipoBanda::PieInforme:
            return p.pie;
    }
    // Reached only by a value no case names; the function still has to return a reference.
    return p.detalle;
}

// Reuses the const lookup so the mapping exists once. Casting the const away is sound because the
// object itself is not const here.
BandaPlantilla& Plantilla::Banda(int parte, TipoBanda t, int grupo) {
    return const_cast<BandaPlantilla&>(std::as_const(*this).Banda(parte, t, grupo));
}

// Lists the bands from report header to footer, with the page bands at the ends. They come with
// part 0 alone, so a loop over the parts meets them once. The pointers go stale when a part or
// group is added.
std::vector<BandaPlantilla*> Plantilla::Bandas(int parte) {
    ParteInforme& p = partes.at(parte);
    std::vector<BandaPlantilla*> v;
    if (parte == 0) v.push_back(&encabezadoPagina);
    v.push_back(&p.encabezado);
    for (auto& b : p.encabezadosGrupo) v.push_back(&b);
    v.push_back(&p.detalle);
    for (auto& b : p.piesGrupo) v.push_back(&b);
    v.push_back(&p.pie);
    if (parte == 0) v.push_back(&piePagina);
    return v;
}

// Returns the position in `formulas`, or -1. Case is ignored and the argument trimmed, so "total"
// finds "Total"; Formula relies on the same match to refuse repeated names.
int Plantilla::IndiceFormula(const QString& nombre) const {
    for (size_t i = 0; i < formulas.size(); ++i)
        if (formulas[i].nombre.compare(nombre.trimmed(), Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

// Returns the path of an existing file, or an empty string when the path is empty, missing or
// names a folder.
QString BuscarPlantilla(const QString& ruta) {
    QString r = ruta.trimmed();
    // Lets a path written with backslashes work where only "/" separates folders.
    r.replace(u'\\', u'/');
    if (r.isEmpty()) return {};
    // An exact match wins over one that differs in case, and spares the walk through the folders.
    if (QFileInfo(r).isFile()) return r;
    // Match each part of the path without regard to case, from the first that differs.
    const bool absoluta = r.startsWith(u'/');
    // Skipping empty parts loses the leading "/", so `absoluta` has to be known beforehand to
    // choose the starting folder. "Informes/Lista.rpt" starts at "." and looks for "Informes",
    // then for "Lista.rpt" inside what was found.
    const QStringList partes = r.split(u'/', Qt::SkipEmptyParts);
    QString actual = absoluta ? QStringLiteral("/") : QStringLiteral(".");
    for (const QString& p : partes) {
        actual = BuscarArchivo(actual, p);
        // Each result is the folder for the next round, so a part that is not there ends the
        // search.
        if (!QFileInfo::exists(actual)) return {};
    }
    return QFileInfo(actual).isFile() ? actual : QString();
}

namespace {

// One piece of a band line. `texto "Total" col=5` gives three: clave "texto"; valor "Total" with
// `citado`; clave "col", valor "5" with `conValor`.
struct Token {
    QString clave;  // key of key=value, or the bare word
    QString valor;
    bool conValor = false;
    bool citado = false;  // a bare quoted text
};

// Reads one template text. Leer moves the finished template out, so an object serves for a single
// call.
class Lector {
  public:
    explicit Lector(const QString& archivo) : archivo_(archivo) {}

    // Reports the line held in `linea_`, so code that runs after the reading loop must set it
    // before failing. Being noreturn, it can end a function that returns a value, or a switch
    // case, without a return after it.
    [[noreturn]] void Fallar(const QString& motivo) const {
        throw ErrorInforme(kErrorPlantillaInvalida, QStringLiteral("Plantilla %1, línea %2: %3")
                                                        .arg(QFileInfo(archivo_).fileName())
                                                        .arg(linea_)
                                                        .arg(motivo));
    }

    Plantilla Leer(const QString& texto) {
        p_.archivo = archivo_;
        // Font 0 is the report's default and must exist before anything is read: "fuente" in
        // [informe] overwrites it in place, Fuente takes a missing size from it, and elements with
        // no other font end up with it.
        p_.fuentes.push_back({QStringLiteral("Courier New"), 10});
        // Part 0 is the main report, and each [datos X] appends another. `declarados_` gets an
        // entry together with each part, so both share the same index.
        p_.partes.emplace_back();
        p_.partes[0].tabla = QStringLiteral("Informe");
        declarados_.emplace_back();
        const QStringList lineas = texto.split(u'\n');
        for (int i = 0; i < lineas.size(); ++i) {
            linea_ = i + 1;
            QString l = lineas[i];
            if (l.endsWith(u'\r')) l.chop(1);
            const QString t = SinComentario(l).trimmed();
            // "#" marks a comment only at the start of a line. A ";" in the first column is caught
            // here, since SinComentario wants a blank before it.
            if (t.isEmpty() || t.startsWith(u'#') || t.startsWith(u';')) continue;
            if (t.startsWith(u'[')) {
                if (!t.endsWith(u']')) Fallar(QStringLiteral("falta \"]\" en la sección"));
                Seccion(t.mid(1, t.size() - 2));
            } else {
                Renglon(t);
            }
        }
        // Waits for the whole text: a band may use a formula declared below it, and "columnas" may
        // come after the elements it limits.
        Validar();
        // A member is not moved implicitly on return, so without std::move the whole template
        // would be copied.
        return std::move(p_);
    }

  private:
    // The rule that reads the next plain line. Nada holds until the first section.
    enum class Zona { Nada, Informe, Formulas, Calculos, Grupo, Datos, Banda };

    // The line without a trailing comment: a ";" after a blank, outside quotes ("..." or
    // '...'), starts one ("papel = A4   ; A4, Legal or Letter").
    static QString SinComentario(const QString& l) {
        // Holds the quote that is open, or null outside quotes, so a ' within "..." does not close
        // it. `texto "a ; b" ; nota` is cut at the second ";", while `a;b` stays whole. A doubled
        // quote closes and reopens at once, which leaves the state right.
        QChar comilla;
        for (qsizetype i = 0; i < l.size(); ++i) {
            const QChar c = l[i];
            if (!comilla.isNull()) {
                if (c == comilla) comilla = QChar();
            } else if (c == u'"' || c == u'\'') {
                comilla = c;
            } else if (c == u';' && i > 0 && l[i - 1].isSpace()) {
                return l.left(i);
            }
        }
        return l;
    }

    // Sections apply to the part opened last, so [detalle] after [datos X] is the detail of X.
    ParteInforme& Parte() { return p_.partes.back(); }
    int NumeroParte() const { return static_cast<int>(p_.partes.size()) - 1; }

    // Page bands and report options exist once per template, so they are refused after a [datos
    // ...] section has opened another part.
    void SoloPrincipal(const QString& nombre) {
        if (NumeroParte() > 0)
            Fallar(QStringLiteral("la sección [%1] va antes del primer [datos ...]").arg(nombre));
    }

    // Sections are recognised by their normalized name, while messages and block names keep the
    // text as written.
    void Seccion(const QString& nombre) {
        const QString n = NormalizarClave(nombre);
        const QStringList w = n.split(u' ');
        // Both point into `p_`, and adding a part or a group below can move the bands they point
        // to. Clearing them also keeps a new band from adding elements to the last line of the
        // previous one.
        banda_ = nullptr;
        lineaActual_ = nullptr;
        if (n == QLatin1String("informe")) {
            SoloPrincipal(nombre);
            zona_ = Zona::Informe;
        } else if (n == QLatin1String("formulas")) {
            zona_ = Zona::Formulas;
        } else if (n == QLatin1String("calculos")) {
            zona_ = Zona::Calculos;
        } else if (w.size() == 2 && w[0] == QLatin1String("datos")) {
            // Taken from the raw name, since the block also names its table and must keep its case
            // and accents: "Datos Artículos" gives "Artículos".
            const QString bloque = nombre.trimmed().section(u' ', 1).trimmed();
            for (const ParteInforme& p : p_.partes)
                if (p.nombre.compare(bloque, Qt::CaseInsensitive) == 0)
                    Fallar(QStringLiteral("el bloque [datos %1] está repetido").arg(bloque));
            p_.partes.emplace_back();
            Parte().nombre = bloque;
            // The table is the block's own name until a "tabla" line changes it.
            Parte().tabla = bloque;
            declarados_.emplace_back();
            zona_ = Zona::Datos;
        } else if (w.size() == 2 && w[0] == QLatin1String("grupo")) {
            // Grupos looks at the zone to mark the group as declared, so the zone is set before
            // the call.
            zona_ = Zona::Grupo;
            grupo_ = NumeroGrupo(w[1]);
            Grupos(grupo_);
        } else if (n == QLatin1String("encabezado informe")) {
            AbrirBanda(Parte().encabezado);
        } else if (n == QLatin1String("encabezado pagina")) {
            SoloPrincipal(nombre);
            AbrirBanda(p_.encabezadoPagina);
        } else if (n == QLatin1String("detalle")) {
            AbrirBanda(Parte().detalle);
        } else if (n == QLatin1String("pie pagina")) {
            SoloPrincipal(nombre);
            AbrirBanda(p_.piePagina);
        } else if (n == QLatin1String("pie informe")) {
            AbrirBanda(Parte().pie);
        } else if (w.size() == 3 && w[1] == QLatin1String("grupo") &&
                   (w[0] == QLatin1String("encabezado") || w[0] == QLatin1String("pie"))) {
            const int g = NumeroGrupo(w[2]);
            // Runs before the band is picked: it may grow the lists, which would leave an earlier
            // reference dangling.
            Grupos(g);
            AbrirBanda(w[0] == QLatin1String("pie") ? Parte().piesGrupo[g - 1]
                                                    : Parte().encabezadosGrupo[g - 1]);
        } else {
            Fallar(QStringLiteral("sección [%1] desconocida").arg(nombre));
        }
    }

    // Groups run from 1 to 9. Used for section names and for "ambito=grupoN", so callers can
    // subtract 1 without a check of their own.
    int NumeroGrupo(const QString& s) {
        bool ok = false;
        const int g = s.toInt(&ok);
        if (!ok || g < 1 || g > 9) Fallar(QStringLiteral("número de grupo \"%1\" inválido").arg(s));
        return g;
    }

    // Makes sure groups 1 to `g` exist, each with its header, footer and declared flag, so the
    // lists keep the same length. With one group present and g = 3 it adds 2 and 3. Group 2 then
    // still needs its own [grupo 2] with a field, or Validar rejects the template.
    void Grupos(int g) {
        ParteInforme& p = Parte();
        while (static_cast<int>(p.grupos.size()) < g) {
            const int n = static_cast<int>(p.grupos.size()) + 1;
            p.grupos.push_back({});
            p.grupos.back().linea = linea_;  // where the group is first named
            p.encabezadosGrupo.emplace_back(TipoBanda::EncabezadoGrupo, n);
            p.piesGrupo.emplace_back(TipoBanda::PieGrupo, n);
            declarados_.back().push_back(false);
        }
        if (zona_ == Zona::Grupo) declarados_.back()[g - 1] = true;
    }

    void AbrirBanda(BandaPlantilla& b) {
        zona_ = Zona::Banda;
        banda_ = &b;
    }

    // "clave = valor" lines of [informe], [formulas], [calculos], [datos X] and [grupo N].
    std::pair<QString, QString> ClaveValor(const QString& t) {
        // The first "=" splits, so the value may hold others: "seleccion = A = B" gives
        // "seleccion" and "A = B". A line that begins with "=" has no name and fails too.
        const int igual = t.indexOf(u'=');
        if (igual <= 0) Fallar(QStringLiteral("se esperaba \"nombre = valor\""));
        return {t.left(igual).trimmed(), t.mid(igual + 1).trimmed()};
    }

    // Takes off the quotes only when they stand at both ends, and turns each doubled one inside
    // into one: `"a ""b"" c"` becomes `a "b" c`. Text without them comes back unchanged.
    static QString SinComillas(const QString& v) {
        if (v.size() >= 2 && v.front() == u'"' && v.back() == u'"')
            return v.mid(1, v.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        return v;
    }

    // Takes a decimal comma or point, so "1,5" is 1.5. Callers that need an integer cast the
    // result, which drops the fraction: "2.9" becomes 2.
    double Numero(const QString& v, double minimo) {
        bool ok = false;
        const double d = QString(v).replace(u',', u'.').toDouble(&ok);
        if (!ok || d < minimo) Fallar(QStringLiteral("valor \"%1\" inválido").arg(v));
        return d;
    }

    // Sends a line to the rule of the open section. The first case needs no return because Fallar
    // throws.
    void Renglon(const QString& t) {
        switch (zona_) {
            case Zona::Nada:
                Fallar(QStringLiteral("texto fuera de una sección"));
            case Zona::Informe:
                return OpcionInforme(ClaveValor(t));
            case Zona::Formulas:
                return Formula(ClaveValor(t));
            case Zona::Calculos:
                return Calculo(t);
            case Zona::Datos:
                return OpcionDatos(ClaveValor(t));
            case Zona::Grupo:
                return OpcionGrupo(ClaveValor(t));
            case Zona::Banda:
                return RenglonBanda(t);
        }
    }

    // Makes blanks and underscores equal in option names: "Número inicial" and "numero_inicial"
    // are the same key.
    static QString Clave(const QString& k) { return NormalizarClave(k).replace(u' ', u'_'); }

    // Options a data part takes in [informe] (the main report) and in [datos X].
    bool OpcionParte(const QString& k, const std::pair<QString, QString>& kv) {
        // A false result means the key is not a part option, so the caller goes on to its own keys
        // and reports an unknown one itself.
        ParteInforme& p = Parte();
        if (k == QLatin1String("tabla")) {
            p.tabla = SinComillas(kv.second);
            if (p.tabla.isEmpty()) Fallar(QStringLiteral("falta el nombre de la tabla"));
        } else if (k == QLatin1String("seleccion")) {
            p.seleccion = Condicion(kv.second);
            // Formulas in the condition are bound after the reading, and an error found then must
            // still name this line.
            p.lineaSeleccion = linea_;
        } else if (k == QLatin1String("imprimir_vacio")) {
            p.imprimirVacio = SiNo(kv.second);
        } else {
            return false;
        }
        return true;
    }

    void OpcionDatos(const std::pair<QString, QString>& kv) {
        const QString k = Clave(kv.first);
        if (OpcionParte(k, kv)) return;
        if (k == QLatin1String("salto"))
            Parte().salto = SiNo(kv.second);
        else
            Fallar(QStringLiteral("opción \"%1\" desconocida en [datos]").arg(kv.first));
    }

    // Plain options use the value without its quotes. Expressions take `kv.second` as written,
    // because quotes there belong to the expression.
    void OpcionInforme(const std::pair<QString, QString>& kv) {
        const QString k = Clave(kv.first);
        const QString v = SinComillas(kv.second);
        const QString vn = NormalizarClave(v);
        if (OpcionParte(k, kv)) return;
        if (k == QLatin1String("papel")) {
            if (vn == QLatin1String("a4"))
                p_.papel = QPageSize::A4;
            else if (vn == QLatin1String("legal") || vn == QLatin1String("oficio"))
                p_.papel = QPageSize::Legal;
            else if (vn == QLatin1String("letter") || vn == QLatin1String("carta"))
                p_.papel = QPageSize::Letter;
            else
                Fallar(QStringLiteral("papel \"%1\" desconocido (A4, Legal o Letter)").arg(v));
        } else if (k == QLatin1String("orientacion")) {
            if (vn == QLatin1String("vertical"))
                p_.apaisado = false;
            else if (vn == QLatin1String("apaisado") || vn == QLatin1String("horizontal"))
                p_.apaisado = true;
            else
                Fallar(QStringLiteral("orientación \"%1\" desconocida").arg(v));
        } else if (k == QLatin1String("columnas")) {
            // Element widths are checked against this at the end, so it may be set after the
            // bands.
            p_.columnas = static_cast<int>(Numero(v, 1));
        } else if (k == QLatin1String("fuente")) {
            // Written over entry 0 and not appended, so indexes already given to other fonts stay
            // right.
            p_.fuentes[0] = Fuente(v);
        } else if (k == QLatin1String("interlineado")) {
            p_.interlineado = Numero(v, 0.5);
        } else if (k == QLatin1String("margenes")) {
            // Blanks separate the numbers, which leaves the comma free for decimals: "10,5 8 10
            // 8". A single number fills all four sides.
            const QStringList m = v.split(u' ', Qt::SkipEmptyParts);
            if (m.size() == 1)
                for (double& x : p_.margenes) x = Numero(m[0], 0);
            else if (m.size() == 4)
                for (int i = 0; i < 4; ++i) p_.margenes[i] = Numero(m[i], 0);
            else
                Fallar(
                    QStringLiteral("margenes: uno o cuatro números (izquierdo, superior, "
                                   "derecho, inferior)"));
        } else if (k == QLatin1String("lineas_texto")) {
            p_.lineasTexto = static_cast<int>(Numero(v, 0));
        } else if (k == QLatin1String("numero_inicial")) {
            p_.numeroInicial = Condicion(kv.second);
            lineaNumeroInicial_ = linea_;
        } else {
            Fallar(QStringLiteral("opción \"%1\" desconocida").arg(kv.first));
        }
    }

    // Declares a formula with its initial value: nothing for an empty text, a text in single
    // quotes, or a number.
    void Formula(const std::pair<QString, QString>& kv) {
        if (p_.IndiceFormula(kv.first) >= 0)
            Fallar(QStringLiteral("la fórmula %1 está repetida").arg(kv.first));
        if (!IdentificadorValido(kv.first))
            Fallar(QStringLiteral("nombre de fórmula \"%1\" inválido").arg(kv.first));
        FormulaPlantilla f{kv.first, {}};
        const QString v = kv.second;
        if (v.isEmpty()) {
            f.valor = QString();
        } else if (v.startsWith(u'\'') && v.endsWith(u'\'') && v.size() >= 2) {
            // Inside single quotes a doubled one stands for one: 'D''Elia' is read as D'Elia.
            f.valor = v.mid(1, v.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        } else {
            bool ok = false;
            // Unlike Numero, this takes a decimal point only: "1,5" is refused.
            const double d = v.toDouble(&ok);
            if (!ok)
                Fallar(QStringLiteral("el valor de %1 debe ser 'texto' o un número").arg(kv.first));
            f.valor = d;
        }
        p_.formulas.push_back(f);
    }

    // "[importe] Nombre = expresión".
    void Calculo(const QString& t) {
        auto [izquierda, expresion] = ClaveValor(t);
        CalculoPlantilla c;
        c.linea = linea_;
        // "importe Saldo = Debe - Haber" gives two words, so the field is Saldo and is flagged as
        // an amount. With one word that word is the name, even if it is "importe".
        const QStringList w = izquierda.split(u' ', Qt::SkipEmptyParts);
        if (w.size() == 2 && NormalizarClave(w[0]) == QLatin1String("importe")) {
            c.importe = true;
            c.nombre = w[1];
        } else if (w.size() == 1) {
            c.nombre = w[0];
        } else {
            Fallar(QStringLiteral("se esperaba \"[importe] Nombre = expresión\""));
        }
        if (!IdentificadorValido(c.nombre))
            Fallar(QStringLiteral("nombre de campo calculado \"%1\" inválido").arg(c.nombre));
        // Names are unique within a part, so two data blocks may each have a field of the same
        // name.
        for (const auto& otro : Parte().calculos)
            if (otro.nombre.compare(c.nombre, Qt::CaseInsensitive) == 0)
                Fallar(QStringLiteral("el campo calculado %1 está repetido").arg(c.nombre));
        // Parsed now, so a syntax error carries this line; its formulas are bound later by
        // Validar.
        c.expresion = Condicion(expresion);
        Parte().calculos.push_back(std::move(c));
    }

    // Letters are those of any alphabet, so "Año_1" is valid. "1a" is not, nor is a name with a
    // blank or hyphen.
    static bool IdentificadorValido(const QString& n) {
        if (n.isEmpty() || n[0].isDigit()) return false;
        for (QChar c : n)
            if (!c.isLetterOrNumber() && c != u'_') return false;
        return true;
    }

    void OpcionGrupo(const std::pair<QString, QString>& kv) {
        auto& g = Parte().grupos[grupo_ - 1];
        const QString k = NormalizarClave(kv.first);
        if (k == QLatin1String("campo")) {
            g.campo = kv.second;
            // From here on errors about the group point to its field, and no longer to the line
            // that first named it.
            g.linea = linea_;
        } else if (k == QLatin1String("alterno"))
            g.alterno = kv.second;
        else if (k == QLatin1String("salto"))
            g.salto = SiNo(kv.second);
        else
            Fallar(QStringLiteral("opción de grupo \"%1\" desconocida").arg(kv.first));
    }

    // Accepts "Sí" with or without the accent and in any case, through NormalizarClave.
    bool SiNo(const QString& v) {
        const QString n = NormalizarClave(v);
        if (n == QLatin1String("si")) return true;
        if (n == QLatin1String("no")) return false;
        Fallar(QStringLiteral("se esperaba si o no"));
    }

    // The parser knows nothing of the file, so its error is thrown again with the file name and
    // the current line.
    Expresion Condicion(const QString& t) {
        try {
            return Expresion::Interpretar(t);
        } catch (const ErrorInforme& e) {
            Fallar(e.descripcion);
        }
    }

    // Reads "name,size,style": "Arial,12,NC" is bold italic Arial at 12. Without a size it takes
    // that of the default font as set so far, which is 10 until [informe] changes it. Since commas
    // separate the parts, a fractional size needs a point: in "Arial,10,5" the 5 is read as a
    // style and refused.
    FuenteInforme Fuente(const QString& v) {
        const QStringList p = v.split(u',');
        FuenteInforme f{p[0].trimmed(), p_.fuentes.empty() ? 10.0 : p_.fuentes[0].tamano};
        if (f.nombre.isEmpty()) Fallar(QStringLiteral("falta el nombre de la fuente"));
        if (p.size() > 1) f.tamano = Numero(p[1].trimmed(), 1);
        if (p.size() > 2) {
            for (QChar c : p[2].trimmed().toUpper()) {
                if (c == u'N')
                    f.negrita = true;
                else if (c == u'C')
                    f.cursiva = true;
                else if (c == u'S')
                    f.subrayado = true;
                else
                    Fallar(QStringLiteral("estilo de fuente \"%1\" desconocido (N, C, S)").arg(c));
            }
        }
        if (p.size() > 3) Fallar(QStringLiteral("fuente: nombre, tamaño y estilo"));
        return f;
    }

    // Equal fonts share one entry. Entries are never removed, so an index handed out stays valid
    // while the template is read.
    int IndiceFuente(const QString& v) {
        const FuenteInforme f = Fuente(v);
        for (size_t i = 0; i < p_.fuentes.size(); ++i)
            if (p_.fuentes[i] == f) return static_cast<int>(i);
        p_.fuentes.push_back(f);
        return static_cast<int>(p_.fuentes.size()) - 1;
    }

    // Splits a band line into tokens at blanks outside quotes. A quote counts only at the start of
    // a token or right after "="; in the middle of a bare word it is a plain character.
    std::vector<Token> Separar(const QString& t) {
        std::vector<Token> r;
        int i = 0;
        const int n = t.size();
        // Reads from position `i` and leaves it just after the value. A quoted value may hold
        // blanks; a bare one ends at the next blank.
        auto leerValor = [&](bool& citado) {
            QString v;
            citado = false;
            if (i < n && t[i] == u'"') {
                citado = true;
                ++i;
                bool cerrado = false;
                while (i < n) {
                    if (t[i] == u'"') {
                        // Tested before the closing quote, since a doubled one stands for a quote
                        // in the text: `"3"" x 2"""` gives `3" x 2"`.
                        if (i + 1 < n && t[i + 1] == u'"') {
                            v += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        cerrado = true;
                        break;
                    }
                    v += t[i++];
                }
                if (!cerrado) Fallar(QStringLiteral("falta cerrar las comillas"));
            } else {
                while (i < n && !t[i].isSpace()) v += t[i++];
            }
            return v;
        };
        while (i < n) {
            if (t[i].isSpace()) {
                ++i;
                continue;
            }
            Token tk;
            if (t[i] == u'"') {
                tk.valor = leerValor(tk.citado);
                r.push_back(tk);
                continue;
            }
            while (i < n && !t[i].isSpace() && t[i] != u'=') tk.clave += t[i++];
            // No blanks may surround the "=": "col = 5" becomes a bare "col", an empty key with an
            // empty value, and a bare "5", which Elemento then refuses.
            if (i < n && t[i] == u'=') {
                ++i;
                tk.conValor = true;
                // Whether an attribute's value was quoted is dropped, so `citado` marks only a
                // text that stands alone.
                bool c;
                tk.valor = leerValor(c);
            }
            r.push_back(tk);
        }
        return r;
    }

    void RenglonBanda(const QString& t) {
        static const QRegularExpression condicion(
            QStringLiteral("^(suprimir|blanquear)\\s+si\\s+(.+)$"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression fuente(QStringLiteral("^fuente(\\s*=\\s*|\\s+)(.+)$"),
                                               QRegularExpression::CaseInsensitiveOption);
        // Cutting at a blank and then at "=" finds "fuente" in both "fuente = Arial" and
        // "fuente=Arial".
        const QString primera = NormalizarClave(t.section(u' ', 0, 0).section(u'=', 0, 0));
        if (primera == QLatin1String("suprimir") || primera == QLatin1String("blanquear")) {
            const auto m = condicion.match(t);
            if (!m.hasMatch())
                Fallar(QStringLiteral("se esperaba \"%1 si <condición>\"").arg(primera));
            const Expresion e = Condicion(m.captured(2));
            const bool sup = primera == QLatin1String("suprimir");
            // Position decides what a condition governs: before the first line or element of the
            // band it applies to the whole band, afterwards to the line open at that point.
            if (lineaActual_) {
                (sup ? lineaActual_->suprimir : lineaActual_->blanquear) = e;
                (sup ? lineaActual_->lineaSuprimir : lineaActual_->lineaBlanquear) = linea_;
            } else {
                (sup ? banda_->suprimir : banda_->blanquear) = e;
                (sup ? banda_->lineaSuprimir : banda_->lineaBlanquear) = linea_;
            }
            return;
        }
        if (primera == QLatin1String("fuente")) {
            const auto m = fuente.match(t);
            if (!m.hasMatch()) Fallar(QStringLiteral("se esperaba \"fuente = nombre,tamaño\""));
            // Belongs to the band even when a line is open. Elements receive it at the end, so it
            // also reaches those written above it.
            banda_->fuente = IndiceFuente(SinComillas(m.captured(2).trimmed()));
            return;
        }
        // Conditions and fonts were handled first because their free text does not follow the
        // token rules.
        const auto tokens = Separar(t);
        if (primera == QLatin1String("linea")) {
            NuevaLinea();
            for (size_t i = 1; i < tokens.size(); ++i) {
                if (NormalizarClave(tokens[i].clave) != QLatin1String("alto") ||
                    !tokens[i].conValor)
                    Fallar(QStringLiteral("\"linea\" admite solo alto=N"));
                lineaActual_->alto = static_cast<int>(Numero(tokens[i].valor, 1));
            }
            return;
        }
        // A band may start straight with an element; its first line is then opened for it.
        if (!lineaActual_) NuevaLinea();
        lineaActual_->elementos.push_back(Elemento(tokens));
    }

    // Adds a line to the open band. Adding may move the earlier ones, so the pointer is taken
    // again from the list.
    void NuevaLinea() {
        if (static_cast<int>(banda_->lineas.size()) >= kMaximoLineasBanda)
            Fallar(QStringLiteral("una banda admite hasta %1 líneas").arg(kMaximoLineasBanda));
        banda_->lineas.push_back({});
        lineaActual_ = &banda_->lineas.back();
    }

    // Builds one element from its tokens: the kind comes first, then its argument if that kind has
    // one, then attributes in any order. The line is not blank, so tk[0] exists. Columns, groups
    // and formulas are checked later, by ValidarBanda.
    ElementoPlantilla Elemento(const std::vector<Token>& tk) {
        ElementoPlantilla e;
        e.linea = linea_;
        const QString clase = NormalizarClave(tk[0].clave);
        size_t i = 1;
        // Takes the next token as the element's argument, quoted or bare. `texto ""` passes
        // because a quoted text may be empty; "campo col=5" fails because an attribute is not an
        // argument. It advances `i`, so the attribute loop starts after it.
        auto argumento = [&](const char* que) {
            if (i >= tk.size() || tk[i].conValor || (tk[i].clave.isEmpty() && !tk[i].citado))
                Fallar(QStringLiteral("falta %1 después de \"%2\"").arg(QLatin1String(que), clase));
            const QString v = tk[i].citado ? tk[i].valor : tk[i].clave;
            ++i;
            return v;
        };
        // The order must match the array of types below, which is indexed by the position found
        // here.
        static const QStringList agregados = {"suma", "cuenta", "primero", "ultimo"};
        if (clase == QLatin1String("texto")) {
            e.tipo = TipoElemento::Texto;
            e.texto = argumento("el texto entre comillas");
        } else if (clase == QLatin1String("campo")) {
            e.tipo = TipoElemento::Campo;
            e.nombre = argumento("la columna");
        } else if (clase == QLatin1String("calculo")) {
            e.tipo = TipoElemento::Calculo;
            e.texto = argumento("la expresión entre comillas");
            // Parsed just to report a syntax error at this line; the element keeps the text.
            Condicion(e.texto);
        } else if (clase == QLatin1String("formula")) {
            e.tipo = TipoElemento::Formula;
            e.nombre = argumento("el nombre de la fórmula");
        } else if (agregados.contains(clase)) {
            e.tipo = std::array{TipoElemento::Suma, TipoElemento::Cuenta, TipoElemento::Primero,
                                TipoElemento::Ultimo}[agregados.indexOf(clase)];
            e.nombre = argumento("la columna");
        } else if (clase == QLatin1String("pagina")) {
            e.tipo = TipoElemento::Pagina;
        } else if (clase == QLatin1String("fecha")) {
            e.tipo = TipoElemento::Fecha;
            e.formato = QStringLiteral("dd/mm/yyyy");
        } else if (clase == QLatin1String("raya")) {
            e.tipo = TipoElemento::Raya;
            // The default character; "caracter=" or "relleno=" replaces it.
            e.texto = QStringLiteral("-");
        } else {
            Fallar(QStringLiteral("elemento \"%1\" desconocido").arg(tk[0].clave));
        }
        // The default width depends on the kind and its text, so it is settled once the attributes
        // are read.
        bool conAncho = false;
        for (; i < tk.size(); ++i) {
            const QString k = NormalizarClave(tk[i].clave);
            const QString& v = tk[i].valor;
            // Words without "=" are switches. "letras" also turns on `importe`.
            if (!tk[i].conValor) {
                if (k == QLatin1String("importe"))
                    e.importe = true;
                else if (k == QLatin1String("letras"))
                    e.letras = e.importe = true;
                else if (k == QLatin1String("blanco_si_cero"))
                    e.blancoSiCero = true;
                else
                    Fallar(QStringLiteral("atributo \"%1\" desconocido").arg(tk[i].clave));
                continue;
            }
            if (k == QLatin1String("col") || k == QLatin1String("columna")) {
                e.columna = static_cast<int>(Numero(v, 1));
            } else if (k == QLatin1String("ancho")) {
                e.ancho = static_cast<int>(Numero(v, 1));
                conAncho = true;
            } else if (k == QLatin1String("alinear")) {
                const QString a = NormalizarClave(v);
                if (a == QLatin1String("izquierda"))
                    e.alineacion = Alineacion::Izquierda;
                else if (a == QLatin1String("derecha"))
                    e.alineacion = Alineacion::Derecha;
                else if (a == QLatin1String("centro"))
                    e.alineacion = Alineacion::Centro;
                else
                    Fallar(QStringLiteral("alineación \"%1\" desconocida").arg(v));
            } else if (k == QLatin1String("formato")) {
                e.formato = v;
            } else if (k == QLatin1String("relleno") || k == QLatin1String("caracter")) {
                // A raya keeps its character in `texto`, the other kinds in `relleno`.
                if (v.size() != 1) Fallar(QStringLiteral("%1 debe ser un carácter").arg(k));
                if (e.tipo == TipoElemento::Raya)
                    e.texto = v;
                else
                    e.relleno = v.at(0);
            } else if (k == QLatin1String("fuente")) {
                e.fuente = IndiceFuente(v);
            } else if (k == QLatin1String("alterno")) {
                e.alterno = v;
            } else if (k == QLatin1String("moneda")) {
                e.moneda = v;
            } else if (k == QLatin1String("ambito")) {
                const QString a = NormalizarClave(v);
                if (a == QLatin1String("informe"))
                    e.ambito = Ambito::Informe;
                else if (a == QLatin1String("pagina"))
                    e.ambito = Ambito::Pagina;
                else if (a == QLatin1String("anterior"))
                    e.ambito = Ambito::Anterior;
                else if (a.startsWith(QLatin1String("grupo"))) {
                    e.ambito = Ambito::Grupo;
                    // "grupo2" leaves "2"; "grupo" alone leaves nothing and fails. Whether the
                    // report has that group is checked at the end, when all of them are known.
                    e.grupo = NumeroGrupo(a.mid(5));
                } else {
                    Fallar(QStringLiteral("ámbito \"%1\" desconocido").arg(v));
                }
            } else {
                Fallar(QStringLiteral("atributo \"%1\" desconocido").arg(tk[i].clave));
            }
        }
        // A text is as wide as its characters, with a minimum of 1: "Total" takes 5. Explicit
        // widths start at 1, so 0 can mark a raya still to be stretched.
        if (!conAncho) {
            if (e.tipo == TipoElemento::Texto)
                e.ancho = std::max<int>(1, e.texto.size());
            else if (e.tipo == TipoElemento::Raya)
                e.ancho = 0;  // to the last column
            else if (e.tipo == TipoElemento::Pagina)
                e.ancho = 4;
            else
                e.ancho = 10;
        }
        return e;
    }

    // Binds the formulas an expression reads; an undeclared one is an error of `linea`.
    void Formulas(Expresion& e, int linea, bool nombresSonFormulas = false) {
        // Reading is over when this runs, so `linea_` is set back to the expression's own line
        // before failing.
        try {
            e.VincularFormulas([&](const QString& n) { return p_.IndiceFormula(n); },
                               nombresSonFormulas);
        } catch (const ErrorInforme& x) {
            linea_ = linea;
            Fallar(x.descripcion);
        }
    }

    void Condiciones(std::optional<Expresion>& e, int linea) {
        if (e) Formulas(*e, linea);
    }

    // Settles what could not be known while reading: groups with their fields, formula references,
    // fonts and widths. It adds no parts, groups or bands, so the references and band pointers
    // used here stay good.
    void Validar() {
        // The loops below change `linea_`, so the last line is saved here, for a starting number
        // that was never given a line of its own.
        const int fin = linea_;
        Formulas(p_.numeroInicial, lineaNumeroInicial_ ? lineaNumeroInicial_ : fin, true);
        for (size_t k = 0; k < p_.partes.size(); ++k) {
            ParteInforme& parte = p_.partes[k];
            for (size_t g = 0; g < parte.grupos.size(); ++g) {
                linea_ = parte.grupos[g].linea;
                // Catches a group that exists only because a band or a higher group named it, such
                // as [encabezado grupo 2] without a [grupo 2] that gives its field.
                if (!declarados_[k][g] || parte.grupos[g].campo.isEmpty())
                    Fallar(QStringLiteral("falta la sección [grupo %1] con su campo%2")
                               .arg(g + 1)
                               .arg(k ? QStringLiteral(" en [datos %1]").arg(parte.nombre)
                                      : QString()));
            }
            Condiciones(parte.seleccion, parte.lineaSeleccion);
            for (CalculoPlantilla& c : parte.calculos) Formulas(c.expresion, c.linea);
            for (BandaPlantilla* b : p_.Bandas(static_cast<int>(k))) ValidarBanda(*b, parte, k);
        }
    }

    void ValidarBanda(BandaPlantilla& b, const ParteInforme& parte, size_t k) {
        const bool pagina = b.tipo == TipoBanda::EncabezadoPagina || b.tipo == TipoBanda::PiePagina;
        if (pagina && k > 0) return;  // validated with the main report
        Condiciones(b.suprimir, b.lineaSuprimir);
        Condiciones(b.blanquear, b.lineaBlanquear);
        // Stays true only if neither the band nor any of its lines has a condition. The heights
        // add up over the lines: with `alto` 1, 2 and 1, `altoLineas` is 3 and `altoGrilla` 4.
        b.fija = !b.suprimir && !b.blanquear;
        b.altoLineas = 0;
        b.altoGrilla = 0;
        const size_t grupos = p_.partes[0].grupos.size();
        for (LineaPlantilla& l : b.lineas) {
            Condiciones(l.suprimir, l.lineaSuprimir);
            Condiciones(l.blanquear, l.lineaBlanquear);
            b.fija = b.fija && !l.suprimir && !l.blanquear;
            b.altoLineas += 1;
            b.altoGrilla += l.alto;
            for (ElementoPlantilla& e : l.elementos) {
                linea_ = e.linea;
                if (e.tipo == TipoElemento::Formula) {
                    // The index is kept in the element, so the name is resolved here once.
                    e.formula = p_.IndiceFormula(e.nombre);
                    if (e.formula < 0)
                        Fallar(QStringLiteral("la fórmula %1 no está declarada en [formulas]")
                                   .arg(e.nombre));
                }
                if (e.tipo == TipoElemento::Calculo) {
                    // This copy is parsed only to check that its formulas are declared, and is
                    // then dropped.
                    Expresion x = Condicion(e.texto);
                    Formulas(x, e.linea);
                }
                if (e.tipo == TipoElemento::Texto)
                    e.texto = SinControlesInforme(e.texto).left(e.ancho);
                // With 80 columns, a raya from column 11 gets 70. The minimum of 1 gives one that
                // starts at column 81 a width, so the next check refuses it.
                if (e.tipo == TipoElemento::Raya && e.ancho == 0)
                    e.ancho = std::max(1, p_.columnas - e.columna + 1);
                // Columns count from 1, so the last one used is columna + ancho - 1: with 80
                // columns, 5 characters fit at column 76 and not at 77.
                if (e.columna + e.ancho - 1 > p_.columnas)
                    Fallar(QStringLiteral("el elemento pasa de la columna %1 del informe")
                               .arg(p_.columnas));
                // The line's width is the last column its elements reach: one at column 11 with
                // width 10 makes it at least 20.
                l.ancho = std::max(l.ancho, e.columna - 1 + e.ancho);
                if (e.ambito == Ambito::Grupo &&
                    e.grupo > static_cast<int>(pagina ? grupos : parte.grupos.size()))
                    Fallar(QStringLiteral("el informe no tiene grupo %1").arg(e.grupo));
                // The element's own font comes first, then the band's, then font 0. After this the
                // index is never negative.
                if (e.fuente < 0) e.fuente = b.fuente >= 0 ? b.fuente : 0;
            }
        }
    }

    QString archivo_;
    Plantilla p_;
    // The line being read, or during Validar the line of the item being checked; Fallar prints it.
    int linea_ = 0;
    // 0 when the template gives no starting number.
    int lineaNumeroInicial_ = 0;
    Zona zona_ = Zona::Nada;
    // The group, from 1, that the lines of an open [grupo N] belong to.
    int grupo_ = 0;
    std::vector<std::vector<bool>> declarados_;  // per part, per group
    // Points into `p_`. It is set together with Zona::Banda, so RenglonBanda can use it without a
    // null check.
    BandaPlantilla* banda_ = nullptr;
    // Null until the open band has a line, which is how a condition for the whole band is told
    // apart.
    LineaPlantilla* lineaActual_ = nullptr;
};
}  // namespace

// `archivo` is not opened: it is stored in the template and named in errors. Each call uses a new
// Lector, so no state passes from one text to the next.
Plantilla InterpretarPlantilla(const QString& texto, const QString& archivo) {
    return Lector(archivo).Leer(texto);
}

// A file that is not found and one that cannot be opened both throw kErrorPlantillaFaltante; a
// mistake in the text throws kErrorPlantillaInvalida from the reader.
Plantilla LeerPlantilla(const QString& ruta) {
    const QString real = BuscarPlantilla(ruta);
    if (real.isEmpty())
        throw ErrorInforme(kErrorPlantillaFaltante,
                           QStringLiteral("No se encuentra la plantilla del informe %1").arg(ruta));
    QFile f(real);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorInforme(kErrorPlantillaFaltante, QStringLiteral("No se puede leer la plantilla "
                                                                   "del informe %1: %2")
                                                        .arg(real, f.errorString()));
    const QByteArray datos = f.readAll();
    // A template is read every time a report runs, but interpreted once per process for as
    // long as its file holds the same bytes: the last ones read are kept with their bytes.
    struct Leida {
        QString ruta;
        QByteArray datos;
        Plantilla plantilla;
    };
    // Guards `leidas`, which every thread that runs a report shares.
    static std::mutex m;
    static std::vector<Leida> leidas;  // the most recent last
    constexpr size_t kGuardadas = 32;
    {
        // The lock covers just the search, so a long template does not hold up other threads while
        // it is interpreted. Two threads may then interpret the same file at once; the later one
        // replaces the entry of the first.
        const std::lock_guard<std::mutex> l(m);
        for (auto it = leidas.begin(); it != leidas.end(); ++it)
            if (it->ruta == real && it->datos == datos) {
                // Moves the entry found to the end and keeps the order of the rest: A, B, C with a
                // hit on A becomes B, C, A. The front is thus the entry unused for longest. The
                // caller gets a copy, made while the lock is still held.
                std::rotate(it, it + 1, leidas.end());
                return leidas.back().plantilla;
            }
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8(datos);
    // Latin-1 has a character for each byte value, so this second decoding cannot fail.
    if (utf8.hasError()) texto = QString::fromLatin1(datos);  // an older single-byte file
    // A byte order mark left in front would keep the first line from starting with "[".
    if (texto.startsWith(QChar(0xFEFF))) texto.remove(0, 1);
    // If this throws, nothing is stored, and the next run interprets the file again.
    Plantilla p = InterpretarPlantilla(texto, real);
    const std::lock_guard<std::mutex> l(m);
    // Removes the entry with this file's earlier bytes, or one another thread stored meanwhile, so
    // a path appears once.
    leidas.erase(std::remove_if(leidas.begin(), leidas.end(),
                                [&](const Leida& x) { return x.ruta == real; }),
                 leidas.end());
    // Makes room before adding, so the list never exceeds kGuardadas; the entry dropped is the one
    // used least recently.
    if (leidas.size() >= kGuardadas) leidas.erase(leidas.begin());
    leidas.push_back({real, datos, p});
    return p;
}

// Copies the .rpt files directly in `origen`, not those in its subfolders, and returns how many,
// which may be 0. It stops at the first failure with -1 and leaves the files already copied in
// place.
int CopiarPlantillas(const QString& origen, const QString& destino, QString* error) {
    // `error` may be null when the caller does not want the message.
    auto fallar = [&](const QString& m) {
        if (error) *error = m;
        return -1;
    };
    const QDir dir(origen);
    if (!dir.exists())
        return fallar(
            QStringLiteral("No se encuentran las plantillas de informes en %1").arg(origen));
    // Creates missing parent folders too, and succeeds if the folder already exists.
    if (!QDir().mkpath(destino))
        return fallar(QStringLiteral("No se pudo crear la carpeta %1").arg(destino));
    int copiadas = 0;
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files)) {
        // Case is ignored, so "LISTA.RPT" is copied as well.
        if (fi.suffix().compare(QLatin1String("rpt"), Qt::CaseInsensitive) != 0) continue;
        if (!CopiarArchivo(fi.absoluteFilePath(), QDir(destino).filePath(fi.fileName())))
            return fallar(QStringLiteral("No se pudo copiar la plantilla %1").arg(fi.fileName()));
        ++copiadas;
    }
    return copiadas;
}

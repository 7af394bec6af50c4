/*
 * Binds a report template to its data tables, then answers what the layout asks: which rows pass,
 * what the computed fields hold, what number the first page takes. Crear sizes the per-part
 * vectors and has Vincular turn each name of a part into an index into a row's values, where
 * computed fields take the first slots and table columns follow. From then on a row from the data
 * source has its slots filled by Calcular, and Selecciona evaluates the bound selection against
 * it. Formula values and the main selection may be replaced after binding. While a producer is
 * still writing the main table, Leer and CompletarDatos run it, and both make the pending private
 * copy when its last block is written.
 */
#include "reporte_informe.h"

#include <QFileInfo>
#include <climits>
#include <cmath>

#include "reporte_error.h"
#include "reporte_valor.h"

// AplicarFormula undoes the doubling: Titulo with O'Higgins becomes Titulo = 'O''Higgins' and is
// read back as O'Higgins.
QString FormulaTexto(const QString& nombre, const QString& valor) {
    return nombre + QStringLiteral(" = '") + QString(valor).replace(u'\'', QStringLiteral("''")) +
           u'\'';
}

QString FormulaNumero(const QString& nombre, double valor) {
    return nombre + QStringLiteral(" = ") + QString::number(valor, 'g', 15);
}

namespace {
// Rows TieneFilas asks for in one read.
constexpr int kBloqueVerificacion = 2000;

bool EsAgregado(TipoElemento t) {
    return t == TipoElemento::Suma || t == TipoElemento::Cuenta || t == TipoElemento::Primero ||
           t == TipoElemento::Ultimo;
}
}  // namespace

// An error opening the data file keeps its number and gains the template's name in the text.
std::shared_ptr<Informe> Informe::Abrir(const QString& rutaPlantilla, const QString& archivoDatos,
                                        const QString& tabla, bool fijarDatos) {
    Plantilla p = LeerPlantilla(rutaPlantilla);
    const QString nombre = QFileInfo(p.archivo).fileName();
    if (archivoDatos.trimmed().isEmpty())
        throw ErrorInforme(kErrorDatosInforme,
                           QStringLiteral("Falta el archivo de datos del informe %1").arg(nombre));
    std::shared_ptr<ArchivoDatos> archivo;
    try {
        archivo = ArchivoDatos::Abrir(archivoDatos);
    } catch (const ErrorInforme& e) {
        throw ErrorInforme(e.numero, QStringLiteral("Plantilla %1: %2").arg(nombre, e.descripcion));
    }
    return Crear(std::move(p), std::move(archivo), tabla, fijarDatos);
}

// The vectors are sized before the loop because Partes() is the size of datos_, and Vincular
// indexes all three by part. Only the main part takes the caller's table; the others pass an empty
// name and so use the template's. No producer is set yet, so FijarDatos copies at once here; a
// caller with a producer calls it after FijarProductor instead.
std::shared_ptr<Informe> Informe::Crear(Plantilla plantilla, std::shared_ptr<ArchivoDatos> datos,
                                        const QString& tabla, bool fijarDatos) {
    std::shared_ptr<Informe> i(new Informe);
    i->p_ = std::move(plantilla);
    i->nombre_ = QFileInfo(i->p_.archivo).fileName();
    i->archivo_ = std::move(datos);
    i->apaisado_ = i->p_.apaisado;
    i->papel_ = i->p_.papel;
    for (const auto& f : i->p_.formulas) i->formulas_.push_back(f.valor);
    i->datos_.resize(i->p_.partes.size());
    i->calculos_.resize(i->p_.partes.size());
    i->leidasComoValor_.resize(i->p_.partes.size());
    for (int k = 0; k < i->Partes(); ++k) i->Vincular(k, k == 0 ? tabla : QString());
    if (fijarDatos) i->FijarDatos();
    return i;
}

// A name of the part: a computed field (only the first `limiteCalculos` of them) or a table
// column; -1 when it is neither.
int Informe::Resolver(int parte, const QString& nombre, int limiteCalculos, bool comoValor) {
    // Computed fields are looked up first, so their index is simply their slot. The slots of
    // `calculo` elements have no name and are never matched.
    const auto& calculos = calculos_[parte];
    for (int k = 0; k < limiteCalculos && k < static_cast<int>(calculos.size()); ++k)
        if (!calculos[k].nombre.isEmpty() &&
            calculos[k].nombre.compare(nombre.trimmed(), Qt::CaseInsensitive) == 0)
            return k;
    const int k = datos_[parte]->Usar(nombre);
    if (k >= 0 && comoValor) {
        // The flag is only ever set, never cleared: one reader that needs the value is enough to
        // keep the column off the text-only path. The vector grows on demand, so an index past its
        // end means "not read as a value".
        auto& leidas = leidasComoValor_[parte];
        if (leidas.size() <= static_cast<size_t>(k)) leidas.resize(k + 1);
        leidas[k] = true;
    }
    return k;
}

// Turns slot indexes into column order: with 2 computed fields, column 0 has its flag at position
// 2. Binding a new selection can set more flags, so an earlier result goes stale after
// FijarSeleccion.
std::vector<bool> Informe::ColumnasSoloTexto(int parte) const {
    const auto& leidas = leidasComoValor_[parte];
    const size_t reservadas = calculos_[parte].size();
    std::vector<bool> r(static_cast<size_t>(datos_[parte]->ColumnasUsadas()));
    for (size_t i = 0; i < r.size(); ++i)
        r[i] = reservadas + i >= leidas.size() || !leidas[reservadas + i];
    return r;
}

// The alternate name is tried only when the first one is neither a computed field nor a column.
int Informe::Columna(int parte, const QString& nombre, const QString& alterno, int linea,
                     bool comoValor) {
    int k = Resolver(parte, nombre, INT_MAX, comoValor);
    if (k < 0 && !alterno.isEmpty()) k = Resolver(parte, alterno, INT_MAX, comoValor);
    if (k < 0)
        throw ErrorInforme(
            kErrorPlantillaInvalida,
            QStringLiteral("Plantilla %1, línea %2: la tabla %3 no tiene la columna %4")
                .arg(nombre_)
                .arg(linea)
                .arg(datos_[parte]->Tabla(), alterno.isEmpty() ? nombre : nombre + u'/' + alterno));
    return k;
}

void Informe::Vincular(int parte, const QString& tablaPedida) {
    ParteInforme& pt = p_.partes[parte];
    const QString tabla = tablaPedida.trimmed().isEmpty() ? pt.tabla : tablaPedida.trimmed();
    try {
        datos_[parte] = FuenteDatos::Abrir(archivo_, tabla);
    } catch (const ErrorInforme& e) {
        throw ErrorInforme(e.numero,
                           QStringLiteral("Plantilla %1: %2").arg(nombre_, e.descripcion));
    }
    FuenteDatos& fuente = *datos_[parte];
    auto& calculos = calculos_[parte];
    std::vector<BandaPlantilla*> bandas = p_.Bandas(parte);

    // Slots of the computed fields: the named ones, then each `calculo` element.
    for (const CalculoPlantilla& c : pt.calculos) {
        // Resolver finds computed fields before columns, so a shared name would hide the column.
        if (fuente.TieneColumna(c.nombre))
            throw ErrorInforme(kErrorPlantillaInvalida,
                               QStringLiteral("Plantilla %1, línea %2: el campo calculado %3 se "
                                              "llama como una columna de la tabla %4")
                                   .arg(nombre_)
                                   .arg(c.linea)
                                   .arg(c.nombre, fuente.Tabla()));
        calculos.push_back({c.expresion, c.importe, c.nombre, c.linea});
    }
    for (BandaPlantilla* b : bandas)
        for (auto& l : b->lineas)
            for (auto& e : l.elementos)
                if (e.tipo == TipoElemento::Calculo) {
                    // The element keeps its slot number and prints from there like a column. The
                    // named fields were added first, so the slots below `nombrados` are exactly
                    // those with a name.
                    e.indice = static_cast<int>(calculos.size());
                    Expresion x = Expresion::Interpretar(e.texto);
                    x.VincularFormulas([this](const QString& n) { return p_.IndiceFormula(n); });
                    calculos.push_back({x, e.importe, QString(), e.linea});
                }
    const int nombrados = static_cast<int>(pt.calculos.size());
    // The slots must be counted in full and reserved before the first column is resolved, since
    // column indexes start after them.
    fuente.Reservar(static_cast<int>(calculos.size()));

    // An expression of template line `linea` bound to the part's columns.
    auto vincular = [&](Expresion& x, int limite, int linea) {
        try {
            x.Vincular([&](const QString& n) { return Resolver(parte, n, limite); });
        } catch (const ErrorInforme& e) {
            throw ErrorInforme(e.numero, QStringLiteral("Plantilla %1, línea %2: %3 (tabla %4)")
                                             .arg(nombre_)
                                             .arg(linea)
                                             .arg(e.descripcion, fuente.Tabla()));
        }
    };
    // A computed field reads the columns and the computed fields declared before it.
    for (int k = 0; k < static_cast<int>(calculos.size()); ++k)
        vincular(calculos[k].expresion, k < nombrados ? k : nombrados, calculos[k].linea);
    // A money computed field holds ten-thousandths, so whatever prints or accumulates it has to
    // treat it as money too, even if the element does not say so.
    auto esImporte = [&](int indice) {
        return indice >= 0 && indice < static_cast<int>(calculos.size()) &&
               calculos[indice].importe;
    };

    for (auto& g : pt.grupos) g.indice = Columna(parte, g.campo, g.alterno, g.linea);
    auto condicion = [&](std::optional<Expresion>& e, int linea) {
        if (e) vincular(*e, INT_MAX, linea);
    };
    for (BandaPlantilla* b : bandas) {
        condicion(b->suprimir, b->lineaSuprimir);
        condicion(b->blanquear, b->lineaBlanquear);
        for (auto& l : b->lineas) {
            condicion(l.suprimir, l.lineaSuprimir);
            condicion(l.blanquear, l.lineaBlanquear);
            for (auto& e : l.elementos) {
                if (e.tipo == TipoElemento::Campo) {
                    // A plain field leaves the column's value flag alone; a money one sets it,
                    // because its amount has to be read.
                    e.indice = Columna(parte, e.nombre, e.alterno, e.linea, e.importe);
                    e.importe = e.importe || esImporte(e.indice);
                } else if (EsAgregado(e.tipo)) {
                    // Counting "*" needs no column, and -1 stands for that.
                    e.indice = (e.tipo == TipoElemento::Cuenta && e.nombre == QLatin1String("*"))
                                   ? -1
                                   : Columna(parte, e.nombre, e.alterno, e.linea);
                    e.importe = e.importe || esImporte(e.indice);
                    // The list is shared by all parts, so the numbering goes on from one part to
                    // the next.
                    e.acumulador = static_cast<int>(acumuladores_.size());
                    acumuladores_.push_back(
                        {e.tipo, parte, e.indice, e.nombre, e.importe, e.ambito, e.grupo});
                }
            }
        }
    }
    // The main selection is bound in a copy, the one FijarSeleccion replaces and Selecciona reads;
    // the template's own stays unbound. The other parts bind theirs in place.
    if (parte == 0) {
        seleccion_ = pt.seleccion;
        condicion(seleccion_, pt.lineaSeleccion);
    } else {
        condicion(pt.seleccion, pt.lineaSeleccion);
    }
    // The source keeps a callback with a plain pointer to this report, so the report must stay at
    // its address and outlive any reading through that source.
    if (!calculos.empty())
        fuente.FijarCompletar([this, parte](FilaDatos& f) { Calcular(parte, f); });
}

// The context only points at the row and at this report's members, so it must not outlive them.
// Without a row `valores` is null, which suits only expressions that read no column.
ContextoExpresion Informe::Contexto(const FilaDatos* fila) const {
    ContextoExpresion c;
    c.valores = fila ? fila->valores.data() : nullptr;
    c.fila = fila ? fila->rowid : 0;
    c.formulas = &formulas_;
    c.plantilla = &nombre_;
    return c;
}

// Slots are filled in order because a field may read those before it through the same array.
// `valores` was taken before the loop, so the row's vector must not be resized here.
void Informe::Calcular(int parte, FilaDatos& f) const {
    const auto& calculos = calculos_[parte];
    const ContextoExpresion c = Contexto(&f);
    for (size_t k = 0; k < calculos.size(); ++k) {
        // A whole number goes into the row's cell in place (a row of a block read before
        // holds one there already).
        if (long long r; calculos[k].expresion.CalcularEntero(c, &r))
            PonerEntero(f.valores[k], r);
        else
            f.valores[k] = calculos[k].expresion.Calcular(
                c, calculos[k].importe ? ModoCalculo::Importe : ModoCalculo::Simple);
    }
}

bool Informe::AplicarFormula(const QString& elemento) {
    const QString t = elemento.trimmed();
    if (t.isEmpty()) return false;
    // Only the first equals sign separates, so a text value may contain others.
    const int igual = t.indexOf(u'=');
    if (igual <= 0)
        throw ErrorInforme(
            kErrorFormulaInforme,
            QStringLiteral("La fórmula \"%1\" no tiene la forma Nombre = valor").arg(t));
    const int k = p_.IndiceFormula(t.left(igual));
    // An unknown name is ignored before its value is looked at, so a malformed value raises an
    // error only for a formula the template has.
    if (k < 0) return false;
    const QString v = t.mid(igual + 1).trimmed();
    if (v.isEmpty()) return false;
    if (v.startsWith(u'\'')) {
        // A lone quote is both first and last, hence position 0 means unclosed. Two quotes with
        // nothing between set an empty text, unlike a missing value, which leaves the template's.
        const int fin = v.lastIndexOf(u'\'');
        if (fin == 0)
            throw ErrorInforme(kErrorFormulaInforme,
                               QStringLiteral("Falta cerrar el texto de la fórmula \"%1\"").arg(t));
        formulas_[k] = v.mid(1, fin - 1).replace(QStringLiteral("''"), QStringLiteral("'"));
        return true;
    }
    bool ok = false;
    // Reads a decimal point only: 12.5 is accepted, 12,5 throws.
    const double d = v.toDouble(&ok);
    if (!ok)
        throw ErrorInforme(kErrorFormulaInforme,
                           QStringLiteral("El valor de la fórmula \"%1\" no es un texto entre "
                                          "comillas ni un número")
                               .arg(t));
    formulas_[k] = d;
    return true;
}

QVariant Informe::Formula(const QString& nombre) const {
    const int k = p_.IndiceFormula(nombre);
    return k < 0 ? QVariant() : formulas_[k];
}

// The new selection is bound in a local and stored last, so one that throws leaves the previous
// selection in force.
void Informe::FijarSeleccion(const QString& expresion) {
    if (expresion.trimmed().isEmpty()) {
        seleccion_.reset();
        return;
    }
    Expresion e = Expresion::Interpretar(expresion);
    try {
        e.VincularFormulas([this](const QString& n) { return p_.IndiceFormula(n); });
    } catch (const ErrorInforme&) {
        throw ErrorInforme(kErrorFormulaInforme,
                           QStringLiteral("La selección \"%1\" usa una fórmula que el informe %2 "
                                          "no tiene")
                               .arg(expresion, nombre_));
    }
    e.Vincular([this](const QString& c) { return Resolver(0, c, INT_MAX); });
    seleccion_ = std::move(e);
}

bool Informe::Selecciona(int parte, const FilaDatos& fila) const {
    const std::optional<Expresion>& s = parte == 0 ? seleccion_ : p_.partes[parte].seleccion;
    if (!s) return true;
    ContextoExpresion c = Contexto(&fila);
    c.bloque = &p_.partes[parte].nombre;
    return s->Evaluar(c);
}

// An empty function counts as complete data; a new producer starts the report as incomplete again.
void Informe::FijarProductor(std::function<bool()> siguienteBloque) {
    productor_ = std::move(siguienteBloque);
    completo_ = !productor_;
}

QStringList Informe::TablasLeidas() const {
    QStringList tablas;
    for (const auto& d : datos_)
        if (d) tablas << d->Tabla();
    return tablas;
}

void Informe::FijarDatos() {
    if (DatosCompletos())
        archivo_->Fijar(TablasLeidas());
    else
        fijarAlCompletar_ = true;
}

// The copy is made right after the last block, as one made earlier would lack rows. `completo_`
// keeps it from being made twice.
void Informe::CompletarDatos() {
    while (productor_ && !completo_) {
        completo_ = !productor_();
        if (completo_ && fijarAlCompletar_) archivo_->Fijar(TablasLeidas());
    }
}

// Rows already written are served first, and the producer runs only when there are none left. The
// read is repeated even after the call that reports completion, since that call may have written
// the last rows. A batch shorter than `maximo` is not the end; only an empty one is.
std::vector<FilaPtr> Informe::Leer(int parte, long long despuesDe, int maximo, bool enBloque,
                                   const std::vector<bool>* comoTexto, bool seguir) {
    auto filas = datos_[parte]->Leer(despuesDe, maximo, enBloque, comoTexto, seguir);
    while (filas.empty() && parte == 0 && productor_ && !completo_) {
        completo_ = !productor_();
        if (completo_ && fijarAlCompletar_) archivo_->Fijar(TablasLeidas());
        filas = datos_[parte]->Leer(despuesDe, maximo, enBloque, comoTexto, seguir);
    }
    return filas;
}

// Rounding comes before the test: 0.5 gives page 1, 0.4 gives no numbering. A Null value reads as
// 0 and also means unnumbered, while a text that is not a number throws. The cap of 1e9 keeps the
// conversion within int.
std::optional<int> Informe::NumeroInicial() const {
    const QVariant v = p_.numeroInicial.Calcular(Contexto(nullptr), ModoCalculo::Simple);
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!v.isNull() && !ok)
        throw ErrorInforme(kErrorFormulaInforme,
                           QStringLiteral("Plantilla %1: el número de la primera página \"%2\" "
                                          "no es un número")
                               .arg(nombre_, v.toString()));
    const double n = std::round(d);
    if (n < 1) return std::nullopt;
    return static_cast<int>(std::min(n, 1e9));
}

long long Informe::TotalRegistros() {
    // Until the producer ends, the table holds only the blocks written so far.
    CompletarDatos();
    return datos_[0]->TotalFilas();
}

// Stops at the first row that passes, so a producer runs no further than needed; when no main row
// passes, it runs to its end. Each read resumes after the last rowid seen.
bool Informe::TieneFilas() {
    for (int k = 0; k < Partes(); ++k) {
        long long desde = 0;
        for (;;) {
            const auto filas = Leer(k, desde, kBloqueVerificacion);
            if (filas.empty()) break;
            for (const auto& f : filas)
                if (Selecciona(k, *f)) return true;
            desde = filas.back()->rowid;
        }
    }
    return false;
}

QString Informe::NombrePlantilla() const {
    return nombre_;
}

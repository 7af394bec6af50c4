#include "reporte_informe.h"

#include <QFileInfo>

#include "reporte_error.h"

QString FormulaTexto(const QString& nombre, const QString& valor) {
    return nombre + QStringLiteral(" = '") + QString(valor).replace(u'\'', QStringLiteral("''")) +
           u'\'';
}

QString FormulaNumero(const QString& nombre, double valor) {
    return nombre + QStringLiteral(" = ") + QString::number(valor, 'g', 15);
}

std::shared_ptr<Informe> Informe::Abrir(const QString& rutaPlantilla, const QString& archivoDatos,
                                        const QString& tabla, bool fijarDatos) {
    Plantilla p = LeerPlantilla(rutaPlantilla);
    if (archivoDatos.trimmed().isEmpty())
        throw ErrorInforme(kErrorDatosInforme,
                           QStringLiteral("Falta el archivo de datos del informe %1")
                               .arg(QFileInfo(p.archivo).fileName()));
    auto datos = FuenteDatos::Abrir(archivoDatos, tabla.trimmed().isEmpty() ? p.tabla : tabla);
    return Crear(std::move(p), std::move(datos), fijarDatos);
}

std::shared_ptr<Informe> Informe::Crear(Plantilla plantilla, std::shared_ptr<FuenteDatos> datos,
                                        bool fijarDatos) {
    std::shared_ptr<Informe> i(new Informe);
    i->p_ = std::move(plantilla);
    i->datos_ = std::move(datos);
    i->apaisado_ = i->p_.apaisado;
    i->papel_ = i->p_.papel;
    for (const auto& f : i->p_.formulas) i->formulas_.push_back(f.valor);
    i->Vincular(fijarDatos);
    return i;
}

int Informe::Columna(const QString& nombre, const QString& alterno, int linea) {
    int k = datos_->Usar(nombre);
    if (k < 0 && !alterno.isEmpty()) k = datos_->Usar(alterno);
    if (k < 0)
        throw ErrorInforme(
            kErrorPlantillaInvalida,
            QStringLiteral("Plantilla %1, línea %2: la tabla %3 no tiene la columna %4")
                .arg(NombrePlantilla())
                .arg(linea)
                .arg(datos_->Tabla(), alterno.isEmpty() ? nombre : nombre + u'/' + alterno));
    return k;
}

void Informe::Vincular(bool fijarDatos) {
    auto resolver = [this](const QString& c) { return datos_->Usar(c); };
    for (auto& g : p_.grupos) g.indice = Columna(g.campo, g.alterno, 0);
    auto condicion = [&](std::optional<Expresion>& e) {
        if (e) e->Vincular(resolver);
    };
    for (BandaPlantilla* b : p_.Bandas()) {
        condicion(b->suprimir);
        condicion(b->blanquear);
        for (auto& l : b->lineas) {
            condicion(l.suprimir);
            condicion(l.blanquear);
            for (auto& e : l.elementos) {
                switch (e.tipo) {
                    case TipoElemento::Campo:
                        e.indice = Columna(e.nombre, e.alterno, e.linea);
                        break;
                    case TipoElemento::Suma:
                    case TipoElemento::Cuenta:
                    case TipoElemento::Primero:
                    case TipoElemento::Ultimo:
                        e.indice =
                            (e.tipo == TipoElemento::Cuenta && e.nombre == QLatin1String("*"))
                                ? -1
                                : Columna(e.nombre, e.alterno, e.linea);
                        e.acumulador = static_cast<int>(acumuladores_.size());
                        acumuladores_.push_back({e.tipo, e.indice, e.ambito, e.grupo});
                        break;
                    default:
                        break;
                }
            }
        }
    }
    seleccion_ = p_.seleccion;
    condicion(seleccion_);
    if (fijarDatos) datos_->Fijar();
}

bool Informe::AplicarFormula(const QString& elemento) {
    const QString t = elemento.trimmed();
    if (t.isEmpty()) return false;
    const int igual = t.indexOf(u'=');
    if (igual <= 0)
        throw ErrorInforme(
            kErrorFormulaInforme,
            QStringLiteral("La fórmula \"%1\" no tiene la forma Nombre = valor").arg(t));
    const int k = p_.IndiceFormula(t.left(igual));
    if (k < 0) return false;
    const QString v = t.mid(igual + 1).trimmed();
    if (v.isEmpty()) return false;
    if (v.startsWith(u'\'')) {
        const int fin = v.lastIndexOf(u'\'');
        if (fin == 0)
            throw ErrorInforme(kErrorFormulaInforme,
                               QStringLiteral("Falta cerrar el texto de la fórmula \"%1\"").arg(t));
        formulas_[k] = v.mid(1, fin - 1).replace(QStringLiteral("''"), QStringLiteral("'"));
        return true;
    }
    bool ok = false;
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

void Informe::FijarSeleccion(const QString& expresion) {
    if (expresion.trimmed().isEmpty()) {
        seleccion_.reset();
        return;
    }
    Expresion e = Expresion::Interpretar(expresion);
    for (const QString& f : e.Formulas())
        if (p_.IndiceFormula(f) < 0)
            throw ErrorInforme(kErrorFormulaInforme,
                               QStringLiteral("La selección usa la fórmula %1, que el informe no "
                                              "tiene")
                                   .arg(f));
    e.Vincular([this](const QString& c) { return datos_->Usar(c); });
    seleccion_ = std::move(e);
}

bool Informe::Selecciona(const FilaDatos& fila) const {
    if (!seleccion_) return true;
    ContextoExpresion c;
    c.columna = [&](int i) { return i >= 0 ? fila.valores[i] : QVariant(); };
    c.formula = [this](const QString& n) { return Formula(n); };
    return seleccion_->Evaluar(c);
}

int Informe::NumeroInicial() const {
    bool ok = false;
    const double d = p_.numeroInicial.toDouble(&ok);
    if (ok) return static_cast<int>(d);
    const QVariant v = Formula(p_.numeroInicial);
    const double f = v.toString().trimmed().toDouble(&ok);
    return ok ? static_cast<int>(f) : 1;
}

bool Informe::TieneFilas() {
    long long desde = 0;
    for (;;) {
        const auto filas = datos_->Leer(desde, 2000);
        if (filas.empty()) return false;
        for (const auto& f : filas)
            if (Selecciona(*f)) return true;
        desde = filas.back()->rowid;
    }
}

QString Informe::NombrePlantilla() const {
    return QFileInfo(p_.archivo).fileName();
}

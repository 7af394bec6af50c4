/*
 * Carries the workstation options between the settings store, OpcionesPuesto and the run-wide
 * globals, and the company options between OpcionesEmpresa and the first Parametros row. Saving
 * the workstation options updates the store and the globals together. AvisarOpcionesGrabadas then
 * brings the main window up to date; without an installed handler it works from the globals alone,
 * so it must be called after they hold the new values, including gColorFondoPrincipal, which the
 * saving routines here leave alone.
 */
#include "opciones.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include "basedatos.h"
#include "globales.h"
#include "rutinas.h"

namespace {

// The handler lives in a function-local static, built on first use, so it can be installed or
// queried at any time without depending on the initialisation order of globals.
AvisoOpciones& Aviso() {
    static AvisoOpciones aviso;
    return aviso;
}

bool LeerSiNo(const QString& nombre, const QString& defecto) {
    return EsSi(LeerConDefecto(nombre, defecto));
}

FuenteOpcion LeerFuente(const QString& nombre, const QString& color, const QString& formato) {
    FuenteOpcion f;
    f.nombre = LeerConDefecto(nombre, kFuentePorDefecto);
    f.color = NumeroInicial(LeerConDefecto(color, kColorPorDefecto));
    f.formato = LeerFormatoFuente(LeerConDefecto(formato, kFormatoPorDefecto));
    return f;
}

void GrabarFuente(const FuenteOpcion& f, const QString& nombre, const QString& color,
                  const QString& formato) {
    GrabarValor(nombre, f.nombre);
    GrabarValor(color, QString::number(f.color));
    GrabarValor(formato, EscribirFormatoFuente(f.formato));
}

QString SiNo(bool b) {
    return b ? kSi : kNo;
}
QString SiNoAcento(bool b) {
    return b ? kSiAcento : kNo;
}
QString Bandera(bool b) {
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// Keeps a Null column apart from a stored 0, which for a colour is a real value.
std::optional<long long> Entero(const Consulta& c, int i) {
    if (c.EsNulo(i)) return std::nullopt;
    return c.Entero(i);
}

std::optional<QString> Texto(const Consulta& c, int i) {
    if (c.EsNulo(i)) return std::nullopt;
    return c.Texto(i);
}

}  // namespace

OpcionesPuesto LeerOpcionesPuesto() {
    OpcionesPuesto o;
    o.buscarCuentaCtaCte = LeerSiNo(kOpcBuscarCuentaCtaCte, kNo);
    // The year load has written these three and keeps their run-wide copies.
    LeerConDefecto(kOpcRetencionesGanancias, kNo);
    LeerConDefecto(kOpcProximoAsiento, kSiguiente);
    LeerConDefecto(kOpcProximoComprobante, kSiguiente);
    // These values come from the globals; the results of the three reads above are dropped, so
    // those calls matter only for storing a missing default.
    o.retencionesGanancias = gRetencionesGanancias;
    o.proximoAsientoSiguiente = gProximoAsientoSiguiente;
    o.proximoComprobanteUltimo = gProximoComprobanteUltimo;
    o.editarAplicacionesContado = LeerSiNo(kOpcEditarAplicacionesContado, kNo);
    o.alertaAplicaciones = LeerSiNo(kOpcAlertaAplicaciones, kSi);
    o.vistaPrevia = LeerSiNo(kOpcVistaPrevia, kNo);
    o.ordenarCuentas = LeerSiNo(kOpcOrdenarCuentas, kNo);
    o.lineasRejillas = LeerSiNo(kOpcLineasRejilla, kSi);
    o.retencionIvaCobros = LeerSiNo(kOpcRetencionIvaCobros, kNo);

    o.caracteres = LeerFuente(kOpcFuenteNombre, kOpcFuenteColor, kOpcFuenteFormato);
    o.afectarCampos = LeerSiNo(kOpcAfectarCampos, kNo);
    o.rejillas = LeerFuente(kOpcRejillaNombre, kOpcRejillaColor, kOpcRejillaFormato);
    o.percepcionesCompras = LeerSiNo(kOpcPercepcionesCompras, kNo);
    o.percepcionesVentas = LeerSiNo(kOpcPercepcionesVentas, kNo);
    return o;
}

// Each setting that has a run-wide copy is written together with it, so code reading the global
// sees the new choice without a restart. A new option with such a copy needs both lines.
void GrabarOpcionesPuesto(const OpcionesPuesto& o) {
    GrabarValor(kOpcProximoAsiento, o.proximoAsientoSiguiente ? kSiguiente : kUltimo);
    gProximoAsientoSiguiente = o.proximoAsientoSiguiente;
    // The two next-number flags have opposite senses: true means kSiguiente for
    // proximoAsientoSiguiente but kUltimo for proximoComprobanteUltimo. With both flags true, the
    // store gets kSiguiente for the first and kUltimo for the second.
    GrabarValor(kOpcProximoComprobante, o.proximoComprobanteUltimo ? kUltimo : kSiguiente);
    gProximoComprobanteUltimo = o.proximoComprobanteUltimo;
    GrabarValor(kOpcRetencionesGanancias, SiNo(o.retencionesGanancias));
    gRetencionesGanancias = o.retencionesGanancias;
    GrabarValor(kOpcEditarAplicacionesContado, SiNo(o.editarAplicacionesContado));
    GrabarValor(kOpcAlertaAplicaciones, SiNo(o.alertaAplicaciones));
    GrabarValor(kOpcVistaPrevia, SiNo(o.vistaPrevia));
    gVistaPreviaComprobantes = o.vistaPrevia;
    GrabarValor(kOpcOrdenarCuentas, SiNo(o.ordenarCuentas));
    gOrdenarCuentasAsientos = o.ordenarCuentas;
    GrabarValor(kOpcLineasRejilla, SiNo(o.lineasRejillas));
    GrabarValor(kOpcRetencionIvaCobros, SiNoAcento(o.retencionIvaCobros));

    GrabarFuente(o.caracteres, kOpcFuenteNombre, kOpcFuenteColor, kOpcFuenteFormato);
    GrabarValor(kOpcAfectarCampos, SiNoAcento(o.afectarCampos));
    // The same form the year load gives the run-wide copy.
    const QString formato = EscribirFormatoFuente(o.caracteres.formato);
    // The slots hold text, whatever the option's own type, and slot 0 is not touched. The grid
    // font saved further down has no copy here.
    gOpcionesFuente[1] = QString::number(o.caracteres.color);
    gOpcionesFuente[2] = o.caracteres.nombre;
    // Only the first two characters of the format text go into this slot; the four style flags
    // follow in slots of their own, as the words True or False.
    gOpcionesFuente[3] = formato.left(2);
    gOpcionesFuente[4] = Bandera(o.caracteres.formato.negrita);
    gOpcionesFuente[5] = Bandera(o.caracteres.formato.cursiva);
    gOpcionesFuente[6] = Bandera(o.caracteres.formato.tachado);
    gOpcionesFuente[7] = Bandera(o.caracteres.formato.subrayado);
    gOpcionesFuente[8] = SiNoAcento(o.afectarCampos);

    GrabarFuente(o.rejillas, kOpcRejillaNombre, kOpcRejillaColor, kOpcRejillaFormato);
    GrabarValor(kOpcBuscarCuentaCtaCte, SiNo(o.buscarCuentaCtaCte));
    GrabarValor(kOpcPercepcionesCompras, SiNo(o.percepcionesCompras));
    GrabarValor(kOpcPercepcionesVentas, SiNo(o.percepcionesVentas));
}

OpcionesEmpresa LeerOpcionesEmpresa(BaseDatos& db) {
    OpcionesEmpresa o;
    // Ordering by rowid picks the same row that GrabarOpcionesEmpresa updates through min(rowid),
    // so what is read is what a later save replaces.
    auto c = db.Preparar(QStringLiteral(
        "SELECT COLOR1, COLOR2, COLOR3, USARIMAGEN, IMAGEN, Skin_Name FROM Parametros "
        "ORDER BY rowid LIMIT 1"));
    // With an empty table hayFila stays false and the colours stay empty, which lets the caller
    // tell a missing row from a row of Nulls.
    if (!c.Siguiente()) return o;
    o.hayFila = true;
    for (int i = 0; i < 3; ++i) o.colores[i] = Entero(c, i);
    o.usarImagen = c.Entero(3) != 0;
    o.imagen = Texto(c, 4);
    o.skin = Texto(c, 5);
    return o;
}

void GrabarOpcionesEmpresa(BaseDatos& db, const std::array<long long, 3>& colores, bool usarImagen,
                           const QString& imagen, const QString& skin) {
    // One list feeds both the UPDATE and the INSERT, so its order must match the column order of
    // both statements.
    const Parametros valores = {colores[0],         colores[1], colores[2],
                                usarImagen ? 1 : 0, imagen,     skin};
    Transaccion t(db);
    const int cambiadas = db.Ejecutar(
        QStringLiteral(
            "UPDATE Parametros SET COLOR1 = ?, COLOR2 = ?, COLOR3 = ?, USARIMAGEN = ?, "
            "IMAGEN = ?, Skin_Name = ? WHERE rowid = (SELECT min(rowid) FROM Parametros)"),
        valores);
    // On an empty table min(rowid) is Null and matches no row, so the count is 0 and the row is
    // inserted instead.
    if (cambiadas == 0)
        db.Ejecutar(QStringLiteral("INSERT INTO Parametros (COLOR1, COLOR2, COLOR3, USARIMAGEN, "
                                   "IMAGEN, Skin_Name) VALUES (?, ?, ?, ?, ?, ?)"),
                    valores);
    t.Confirmar();
}

QStringList DisenosPantalla() {
    QStringList disenos;
    const QDir carpeta(QDir(gRutaServidor).filePath(QStringLiteral("Skins")));
    // An empty server path has to be ruled out, since QDir would take it as the current directory
    // and list whatever Skins folder is there.
    if (gRutaServidor.isEmpty() || !carpeta.exists()) return disenos;
    const auto archivos = carpeta.entryInfoList({QStringLiteral("*.skn")}, QDir::Files,
                                                QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& f : archivos) {
        // "Azul.SKN" has eight characters and is listed as "Azul"; a file called just ".skn" has
        // four and is left out, as its design name would be empty.
        const QString nombre = f.fileName();
        // Matched without regard to case; the name loses its last four characters.
        if (nombre.size() > 4 &&
            nombre.right(4).compare(QStringLiteral(".skn"), Qt::CaseInsensitive) == 0)
            disenos << nombre.left(nombre.size() - 4);
    }
    return disenos;
}

void InstalarAvisoOpciones(AvisoOpciones aviso) {
    // Installing an empty function brings back the direct update of the main window.
    Aviso() = std::move(aviso);
}

void AvisarOpcionesGrabadas() {
    // An installed handler replaces the direct update below entirely, so it has to do the whole
    // job itself.
    if (Aviso()) {
        Aviso()();
        return;
    }
    // The window is found by object name, so this code needs no knowledge of its class. Hidden
    // top-level windows are searched too, and an action that is not found is skipped.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() != QLatin1String("frmAAAPrincipal")) continue;
        for (const char* nombre : {"mnuRetenciones", "mnuInfRetenciones"})
            if (auto* a = w->findChild<QAction*>(QString::fromLatin1(nombre)))
                a->setVisible(gRetencionesGanancias);
        AplicarColorFondo(w, gColorFondoPrincipal);
    }
}

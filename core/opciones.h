#pragma once
// Workstation options edited by the options dialog: the per-user switches and the two fonts
// (settings store), and the colours, background picture and screen design of the company's
// Parametros row. Reading writes every missing setting with its default; saving writes all of
// them and updates the run-wide copies.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

#include "configuracion.h"

class BaseDatos;

// Setting names not read at the year load.
inline const QString kOpcAlertaAplicaciones = QStringLiteral("Alerta de Aplicaciones Financieras");
inline const QString kOpcEditarAplicacionesContado =
    QStringLiteral("Editar Aplicaciones Financieras Contado");
inline const QString kOpcBuscarCuentaCtaCte =
    QStringLiteral("Buscar Cuenta de Cta Cte en el Asiento");
inline const QString kOpcPercepcionesCompras = QStringLiteral("Sumar Percepciones en IVA Compras");
inline const QString kOpcPercepcionesVentas = QStringLiteral("Sumar Percepciones en IVA Ventas");

// A font option: name, colour (0xBBGGRR as stored) and size/style format.
struct FuenteOpcion {
    QString nombre = kFuentePorDefecto;
    long long color = 0;
    FormatoFuente formato;
};

// The switches and fonts of the workstation's user.
struct OpcionesPuesto {
    bool proximoAsientoSiguiente = true;    // "Próximo Asiento": Siguiente / Ultimo
    bool proximoComprobanteUltimo = false;  // "Próximo Comprobante": Ultimo / Siguiente
    bool retencionesGanancias = false;
    bool vistaPrevia = false;
    bool ordenarCuentas = false;
    bool alertaAplicaciones = true;
    bool editarAplicacionesContado = false;
    bool retencionIvaCobros = false;  // stored "Sí" / "No"
    bool lineasRejillas = true;
    bool buscarCuentaCtaCte = false;
    bool percepcionesCompras = false;
    bool percepcionesVentas = false;
    bool afectarCampos = false;  // stored "Sí" / "No"
    FuenteOpcion caracteres;
    FuenteOpcion rejillas;
};

// Reads the options in the dialog's order, writing each missing one with its default. The
// next-number and income-tax withholding switches come from their run-wide copies (the year
// load read them). Either spelling of yes ("Si", "Sí") reads as on.
OpcionesPuesto LeerOpcionesPuesto();

// Writes every switch and both fonts and updates the run-wide copies (gProximoAsientoSiguiente,
// gProximoComprobanteUltimo, gRetencionesGanancias, gVistaPreviaComprobantes,
// gOrdenarCuentasAsientos, gOpcionesFuente 1..8).
void GrabarOpcionesPuesto(const OpcionesPuesto& o);

// The company's part: first row of Parametros. A Null column is an empty optional.
struct OpcionesEmpresa {
    bool hayFila = false;
    std::array<std::optional<long long>, 3> colores;  // COLOR1..COLOR3
    bool usarImagen = false;
    std::optional<QString> imagen;
    std::optional<QString> skin;
};
OpcionesEmpresa LeerOpcionesEmpresa(BaseDatos& db);

// Writes the colours, picture flag and path and design name into the first Parametros row
// (adding one when the table is empty), in one transaction. Only these six columns change.
void GrabarOpcionesEmpresa(BaseDatos& db, const std::array<long long, 3>& colores, bool usarImagen,
                           const QString& imagen, const QString& skin);

// Screen designs: the file names matching <gRutaServidor>/Skins/*.skn without the extension,
// in name order.
QStringList DisenosPantalla();

// After the options were saved the main window shows or hides its two withholding items
// (by gRetencionesGanancias) and takes gColorFondoPrincipal as background. The main window
// installs its handler here; without one, the top-level window named "frmAAAPrincipal" is
// updated directly: its actions "mnuRetenciones" and "mnuInfRetenciones" and its background.
using AvisoOpciones = std::function<void()>;
void InstalarAvisoOpciones(AvisoOpciones aviso);
void AvisarOpcionesGrabadas();

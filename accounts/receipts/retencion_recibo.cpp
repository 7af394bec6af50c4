#include "retencion_recibo.h"

#include <QApplication>

#include "archivo_retencion.h"
#include "basedatos.h"
#include "cryReport.h"
#include "cursorespera.h"
#include "editor_recibo.h"
#include "formato.h"
#include "frmRetencion.h"
#include "globales.h"
#include "impresion_recibo.h"
#include "mensajes.h"
#include "numeracion.h"
#include "partes.h"
#include "plancuentas.h"
#include "reintento.h"
#include "retenciones.h"

namespace {

const QString kPatronRetencion = QStringLiteral("########,##0.00");

ReglaReintento Regla(const char* operacion) {
    return ReglaReintento(std::chrono::seconds(5), ReglaReintento::Aviso::Operacion,
                          QString::fromUtf8(operacion));
}

QString TextoImporteRetencion(const Importe& v) {
    return Formato(v, kPatronRetencion).trimmed();
}

// "<address> Localidad: <town> Provincia: <province name>"
QString Domicilio(BaseDatos& db, const QString& domicilio, const QString& localidad,
                  const QString& provincia) {
    QString nombre;
    if (!provincia.trimmed().isEmpty())
        nombre = db.Valor(QStringLiteral("SELECT Nombre FROM Provincias WHERE Codigo = ?"),
                          {provincia.trimmed()})
                     .toString();
    return domicilio + QStringLiteral(" Localidad: ") + localidad + QStringLiteral(" Provincia: ") +
           nombre;
}

// The certificate's one row of Informe, from the receipt on screen.
void EscribirInformeConstancia(BaseDatos& db, const CabeceraRecibo& c, long long numero) {
    QString empCuit, empDom;
    {
        Consulta q = db.Preparar(
            QStringLiteral("SELECT DOMICILIO, LOCALIDAD, CUIT, Provincia FROM Parametros LIMIT 1"));
        if (q.Siguiente()) {
            empCuit = q.Texto(2);
            empDom = Domicilio(db, q.Texto(0), q.Texto(1), q.Texto(3));
        } else {
            empDom = Domicilio(db, {}, {}, {});
        }
    }
    const QString destino = c.cuentaDest.trimmed();
    const auto parte = LeerParte(db, TablaPartes::Proveedores, destino);
    const QString provCuit = parte ? parte->cuit : QString();
    const QString provDom =
        parte ? Domicilio(db, parte->domicilio, parte->localidad, parte->provincia)
              : Domicilio(db, {}, {}, {});
    // The regime the supplier had when its account was entered.
    const QString codigo = !c.codRet.trimmed().isEmpty() ? c.codRet.trimmed()
                           : parte                       ? parte->codRet.trimmed()
                                                         : QString();
    QString regimen;
    if (!codigo.isEmpty())
        if (const auto r = LeerRetencion(db, codigo)) regimen = r->concepto.value_or(QString());
    const QString nombre = NombreDe(db, TablaNombres::PlanCuentas, destino).value_or(QString());

    Transaccion t(db, TipoTransaccion::Trabajo);
    CrearTablaTrabajo(db, QStringLiteral("Informe"),
                      QStringLiteral("Fecha TEXT(15), Numero TEXT(15), EmpNombre TEXT(50), "
                                     "EmpCUIT TEXT(13), EmpDom TEXT(150), ProvNom TEXT(50), "
                                     "ProvCUIT TEXT(13), ProvDom TEXT(150), Regimen TEXT(100), "
                                     "Comprob TEXT(30), MontoComp INTEGER, Importe INTEGER"));
    db.Ejecutar(QStringLiteral("INSERT INTO temporal.Informe (Fecha, Numero, EmpNombre, EmpCUIT, "
                               "EmpDom, ProvNom, ProvCUIT, ProvDom, Regimen, Comprob, MontoComp, "
                               "Importe) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {QStringLiteral(": ") + c.fecha, QStringLiteral(": ") + Formato(numero, "00000000"),
                 gNombreEmpresa.left(50), empCuit.left(13), empDom.left(150), nombre.left(50),
                 provCuit.left(13), provDom.left(150), regimen.left(100),
                 (QStringLiteral("Recibo Nro. 0000-") + Formato(c.Numero(), "00000000")).left(30),
                 c.Total().Diezmilesimos(), c.ImporteCampo(1).Diezmilesimos()});
    t.Confirmar();
}

}  // namespace

void InstalarRetencionEImpresion(EditorRecibo& ed) {
    ed.pasoRetencion = PasoRetencion;
    ed.imprimirRecibo = ImprimirComprobanteRecibo;
    ed.imprimirConstancia = ReimprimirConstancia;
}

bool PasoRetencion(EditorRecibo& ed) {
    CabeceraRecibo& c = ed.cabecera;
    BaseDatos& db = ed.Db();
    bool usa = false;
    {
        ReglaReintento regla = Regla("Usa Retenciones");
        if (!regla.Ejecutar([&] { usa = ProveedorUsaRetenciones(db, c.cuentaDest); })) return true;
    }
    if (!usa) return true;
    // A withholding typed on the payment is the user's: the computed one would replace it and
    // leave the header, the applications and the allocation disagreeing.
    if (!c.ImporteCampo(1).EsCero()) {
        MsgInformacion(kMsgRetencionTecleada);
        return true;
    }

    // Ask first, with nothing held.
    gParamIntercambio = c.cuentaDest;
    gParamIntercambio2 = c.fecha;
    {
        frmRetencion dialogo(QApplication::activeWindow(), ed.DbCompartida());
        dialogo.exec();
    }
    const QString resultado = gParamIntercambio;
    const QString cuentaRet = gParamIntercambio2.trimmed();
    gParamIntercambio.clear();
    gParamIntercambio2.clear();
    Importe retencion;
    if (const auto v = LeerImporte(resultado.trimmed())) retencion = *v;
    retencion = retencion.Redondear(2, Redondeo::MitadLejosDeCero);

    const CabeceraRecibo guardada = c;
    auto volver = [&] {
        c = guardada;
        ed.FormatearImportes();
    };
    c.importes[0] = TextoImporteRetencion(c.ImporteCampo(0) - retencion);
    if (retencion > Importe()) {
        if (cuentaRet.isEmpty()) {
            volver();
            MsgExclamacion(kMsgFaltaCuentaRetencion + QStringLiteral(". ") +
                           kMsgRetencionNoGrabada);
            return true;
        }
        c.cuentas[1] = cuentaRet;
        c.importes[1] = TextoImporteRetencion(retencion);
    }

    // One write transaction: the filing and the rewrite of the entry and the receipt.
    CabeceraRecibo reescrita = c;
    reescrita.modo = kModoReciboModificar;
    const QDate hoy = ed.hoy ? ed.hoy() : QDate::currentDate();
    std::optional<long long> numero;
    long long fuera = -1;
    EscrituraRecibo escritura;
    ReglaReintento regla = Regla("Grabar Retención");
    CursorEspera espera;
    const ResultadoEscritura escrito = EscribirConReintento(
        db,
        [&] {
            numero.reset();
            fuera = -1;
            if (retencion > Importe()) {
                numero = GrabarRetencion(
                    db, {LeerFecha(c.fecha), c.cuentaDest, c.asiento, retencion}, &fuera);
                if (!numero) return false;
            }
            const Importe pagado = Importe::DesdeDiezmilesimos(
                db.Valor(QStringLiteral("SELECT COALESCE(Pagado, 0) FROM AsiCabeza WHERE "
                                        "Asiento = ?"),
                         {c.asiento})
                    .toLongLong());
            escritura = EscribirAsientoYRecibo(db, reescrita, pagado, hoy);
            return escritura.resultado == EscrituraRecibo::Grabado;
        },
        &regla);
    espera.Restaurar();
    if (fuera >= 0) {
        volver();
        MsgExclamacion(MensajeFueraDeRango(Contador::Retencion, fuera));
        return true;
    }
    if (escrito != ResultadoEscritura::Confirmada) {
        volver();
        MsgCritico(kMsgErrorGrabarRetencion + QStringLiteral(". ") + kMsgRetencionNoGrabada);
        return false;
    }
    if (numero && MsgBox(kPreguntaImprimirRetencion, Icono::Pregunta, Botones::AceptarCancelar,
                         Respuesta::Cancelar) == Respuesta::Aceptar)
        ImprimirConstanciaRetencion(ed, *numero);
    return true;
}

bool ImprimirConstanciaRetencion(EditorRecibo& ed, long long numero) {
    CursorEspera espera;
    BaseDatos& db = ed.Db();
    ReglaReintento regla = Regla("Imprimir Retención");
    return regla.Ejecutar([&] {
        EscribirInformeConstancia(db, ed.cabecera, numero);
        cryReport& r = ControlInforme();
        r.Formulas.fill(QString());
        r.WindowTitle = kTituloConstancia;
        r.WindowLeft = 0;
        r.WindowTop = 0;
        r.WindowWidth = 500;
        r.WindowHeight = 300;
        r.WindowState = 0;
        r.Destination = gVistaPreviaComprobantes ? 0 : 1;
        r.DataFiles[0] = gRutaTemporal;
        r.ReportFileName = gCarpetaPrograma + QStringLiteral("/Reports/") + kPlantillaConstancia;
        r.Formulas[0] = QStringLiteral("Error = ''");
        r.PrintReport();
    });
}

void ReimprimirConstancia(EditorRecibo& ed) {
    const CabeceraRecibo& c = ed.cabecera;
    if (c.operacion != kPago || !c.Existente() || c.asiento <= 0) {
        MsgInformacion(kMsgComprobanteSinRetencion);
        return;
    }
    long long numero = -1;
    if (!ConReintento([&] { numero = NumeroRetencionDelAsiento(ed.Db(), c.asiento); })) return;
    if (numero < 0) {
        MsgInformacion(kMsgPagoSinRetencion);
        return;
    }
    if (MsgBox(kPreguntaReimprimirRetencion, Icono::Pregunta, Botones::SiNo) == Respuesta::No)
        return;
    ImprimirConstanciaRetencion(ed, numero);
}

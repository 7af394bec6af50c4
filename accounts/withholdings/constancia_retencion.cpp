/*
 * Gathers the company, the supplier, the withholding regime and the receipt into one row of the
 * work table Informe, then has the report control print the certificate from it.
 * EscribirInformeConstancia does its lookups first and creates and fills the table in one
 * transaction. ImprimirConstancia calls it under the retry rule and opens the report once the row
 * is confirmed.
 */
#include "constancia_retencion.h"

#include "basedatos.h"
#include "cryReport.h"
#include "cursorespera.h"
#include "formato.h"
#include "globales.h"
#include "partes.h"
#include "plancuentas.h"
#include "reintento.h"
#include "retenciones.h"

namespace {

// "<address> Localidad: <town> Provincia: <province name>"
QString Domicilio(BaseDatos& db, const QString& domicilio, const QString& localidad,
                  const QString& provincia) {
    // A blank province skips the lookup and leaves the name empty. The labels are written
    // regardless, so four blank parts still give " Localidad:  Provincia: ".
    QString nombre;
    if (!provincia.trimmed().isEmpty())
        nombre = db.Valor(QStringLiteral("SELECT Nombre FROM Provincias WHERE Codigo = ?"),
                          {provincia.trimmed()})
                     .toString();
    return domicilio + QStringLiteral(" Localidad: ") + localidad + QStringLiteral(" Provincia: ") +
           nombre;
}

}  // namespace

void EscribirInformeConstancia(BaseDatos& db, const PagoConstancia& c, long long numero) {
    QString empCuit, empDom;
    {
        // The block ends this query before the work table is created. The column numbers below
        // follow the SELECT order, with CUIT at 2 and the province at 3.
        Consulta q = db.Preparar(
            QStringLiteral("SELECT DOMICILIO, LOCALIDAD, CUIT, Provincia FROM Parametros LIMIT 1"));
        if (q.Siguiente()) {
            empCuit = q.Texto(2);
            empDom = Domicilio(db, q.Texto(0), q.Texto(1), q.Texto(3));
        } else {
            empDom = Domicilio(db, {}, {}, {});
        }
    }
    // One trimmed account serves two lookups: the supplier's record gives CUIT, address and
    // default regime, while the printed name comes from the chart of accounts.
    const QString destino = c.proveedor.trimmed();
    const auto parte = LeerParte(db, TablaPartes::Proveedores, destino);
    const QString provCuit = parte ? parte->cuit : QString();
    const QString provDom =
        parte ? Domicilio(db, parte->domicilio, parte->localidad, parte->provincia)
              : Domicilio(db, {}, {}, {});
    // The regime the supplier had when its account was entered.
    const QString codigo = !c.codRet.trimmed().isEmpty() ? c.codRet.trimmed()
                           : parte                       ? parte->codRet.trimmed()
                                                         : QString();
    // The text stays empty when there is no code, the code is unknown or its concept is null; the
    // certificate is written all the same.
    QString regimen;
    if (!codigo.isEmpty())
        if (const auto r = LeerRegimenRetencion(db, codigo))
            regimen = r->concepto.value_or(QString());
    const QString nombre = NombreDe(db, TablaNombres::PlanCuentas, destino).value_or(QString());

    Transaccion t(db, TipoTransaccion::Trabajo);
    CrearTablaTrabajo(db, QStringLiteral("Informe"),
                      QStringLiteral("Fecha TEXT(15), Numero TEXT(15), EmpNombre TEXT(50), "
                                     "EmpCUIT TEXT(13), EmpDom TEXT(150), ProvNom TEXT(50), "
                                     "ProvCUIT TEXT(13), ProvDom TEXT(150), Regimen TEXT(100), "
                                     "Comprob TEXT(30), MontoComp INTEGER, Importe INTEGER"));
    // The values are bound in the order of the column list, and left() cuts the texts to the
    // widths declared above. Receipt 152 gives "Recibo Nro. 0000-00000152", 25 characters of the
    // 30 allowed.
    db.Ejecutar(QStringLiteral("INSERT INTO temporal.Informe (Fecha, Numero, EmpNombre, EmpCUIT, "
                               "EmpDom, ProvNom, ProvCUIT, ProvDom, Regimen, Comprob, MontoComp, "
                               "Importe) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {QStringLiteral(": ") + c.fecha, QStringLiteral(": ") + Formato(numero, "00000000"),
                 gNombreEmpresa.left(50), empCuit.left(13), empDom.left(150), nombre.left(50),
                 provCuit.left(13), provDom.left(150), regimen.left(100),
                 (QStringLiteral("Recibo Nro. 0000-") + Formato(c.recibo, "00000000")).left(30),
                 c.total.Diezmilesimos(), c.retencion.Diezmilesimos()});
    t.Confirmar();
}

bool ImprimirConstancia(BaseDatos& db, const PagoConstancia& pago, long long numero) {
    CursorEspera espera;
    ReglaReintento regla(std::chrono::seconds(5), ReglaReintento::Aviso::Operacion,
                         QStringLiteral("Imprimir Retención"));
    // The whole body is what gets retried, so a failure while printing also writes Informe again
    // before the next attempt.
    return regla.Ejecutar([&] {
        EscribirInformeConstancia(db, pago, numero);
        // The control is held by reference, so its settings outlive this call. The formulas are
        // emptied first so that none set for another report reaches this one.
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

#include "impresion_recibo.h"

#include "basedatos.h"
#include "clsNum2Let.h"
#include "cursorespera.h"
#include "editor_recibo.h"
#include "formato.h"
#include "globales.h"
#include "impresion.h"
#include "mensajes.h"
#include "plancuentas.h"
#include "reintento.h"

namespace {

const QString kArial = QStringLiteral("Arial");
const QString kSans = QStringLiteral("Ms Sans Serif");
const QString kCourier = QStringLiteral("Courier New");
const QString kPatronCuerpo = QStringLiteral("#############0.00");
const QString kPatronLista = QStringLiteral("##########,##0.00");
constexpr int kDerechaImportes = 9900;

void Texto(SuperficieImpresion& s, int x, double y, const QString& texto,
           const QString& fuente = kArial, double tamanio = 9, bool negrita = false,
           bool subrayado = false) {
    ImprimirTextoAlineado(s, x, static_cast<int>(y), texto, false, {}, fuente, tamanio, negrita,
                          subrayado);
}

// Right-aligned at x in Courier New 9.
void Derecha(SuperficieImpresion& s, int x, double y, const QString& texto, bool negrita = false) {
    ImprimirTextoEn(s, x, static_cast<int>(y), texto, true, kCourier, 9, negrita);
}

QString Importe2(const QString& texto, const QString& patron) {
    return Formato(LeerImporte(texto.trimmed()).value_or(Importe()), patron).trimmed();
}

// "COBRO ", "PAGO ", "TRANSFERENCIA " by the operation list's first letter.
QString PalabraOperacion(int toper) {
    const DatosOperacion* op = Operacion(toper);
    const QChar letra = op && !op->texto.isEmpty() ? op->texto.at(0) : QChar();
    if (letra == u'C') return QStringLiteral("COBRO ");
    if (letra == u'P') return QStringLiteral("PAGO ");
    if (letra == u'T') return QStringLiteral("TRANSFERENCIA ");
    return QStringLiteral("     ");
}

// Rows with an amount, the grid's blank rows (nothing chosen and nothing typed) left out.
template <typename Fila, typename Valor, typename Vacia>
std::vector<Fila> Imprimibles(const std::vector<Fila>& filas, Valor valor, Vacia vacia) {
    std::vector<Fila> r;
    for (const Fila& f : filas) {
        const QString v = valor(f).trimmed();
        if (v.isEmpty()) continue;
        if (vacia(f) && LeerImporte(v).value_or(Importe()).EsCero()) continue;
        r.push_back(f);
    }
    return r;
}

// The closing rule and the list's sum.
void Suma(SuperficieImpresion& s, double& y, const Importe& total) {
    y += 300;
    s.Linea(200, y, 10950, y);
    y += 150;
    Derecha(s, kDerechaImportes, y, Formato(total, kPatronLista).trimmed(), true);
}

}  // namespace

DatosImpresionRecibo LeerDatosImpresionRecibo(BaseDatos& db, const CabeceraRecibo& c) {
    DatosImpresionRecibo d;
    auto nombre = [&](const QString& cuenta) {
        const QString n = cuenta.trimmed();
        return n.isEmpty() ? QString()
                           : NombreDe(db, TablaNombres::PlanCuentas, n).value_or(QString());
    };
    for (int i = 0; i < 3; ++i) d.nombreCuentas[i] = nombre(c.cuentas[i]);
    d.nombreDestino = nombre(c.cuentaDest);
    d.aplicaciones = LeerFilasCtaCte(db);
    d.finanzas = LeerFilasFinanzas(db);
    return d;
}

void ImprimirReciboDirecto(SuperficieImpresion& s, const CabeceraRecibo& c,
                           const DatosImpresionRecibo& d) {
    const QString palabra = PalabraOperacion(c.operacion);
    // Header.
    Texto(s, 200, 100, gNombreEmpresa, kArial, 9, true, true);
    Texto(s, 3400, 100, QStringLiteral("COMPROBANTE DE ") + palabra + QStringLiteral("CTA.CTE."),
          kSans, 11, true, true);
    Texto(s, 200, 500,
          QStringLiteral("ASIENTO: ") + (c.asiento > 0 ? QString::number(c.asiento) : QString()),
          kArial, 10, true);
    Texto(s, 200, 800, palabra.left(5) + QStringLiteral(" Nro: ") + c.numero, kArial, 10, true);
    Texto(s, 2600, 800, QStringLiteral("Fecha: ") + c.fecha);
    Texto(s, 4300, 800, QStringLiteral("Realiz: ") + c.fComp);
    Texto(s, 6200, 800, QStringLiteral("Detalle: ") + c.detalle);
    s.Linea(200, 1050, 10900, 1050);

    // Body.
    const QString titulos[] = {QStringLiteral("Cuenta Financiera: "),
                               QStringLiteral("Ret.Imp.Ganan.: "), QStringLiteral("Otra Reten.: ")};
    for (int i = 0; i < 3; ++i) {
        const int y = 1250 + 300 * i;
        Texto(s, 200, y, titulos[i] + c.cuentas[i]);
        Texto(s, 2600, y, d.nombreCuentas[i]);
        Derecha(s, kDerechaImportes, y, Importe2(c.importes[i], kPatronCuerpo));
    }
    Texto(s, 200, 2150, QStringLiteral("Cuenta Destino: ") + c.cuentaDest);
    Texto(s, 2600, 2150, d.nombreDestino);
    Derecha(s, kDerechaImportes, 2150, Formato(c.Total(), kPatronCuerpo).trimmed());
    Texto(s, 200, 2450, QStringLiteral("Cheque Nro: ") + c.cheque);
    if (Val(c.cheque) != 0) Texto(s, 2600, 2450, QStringLiteral("Banco: ") + c.banco);

    // Applications.
    double y = s.ActualY();
    const auto aplicaciones = Imprimibles(
        d.aplicaciones, [](const FilaCtaCte& f) { return f.importe; },
        [](const FilaCtaCte& f) { return f.SinComprobante(); });
    if (!aplicaciones.empty()) {
        s.Linea(200, 3050, 3200, 3050);
        s.Linea(7200, 3050, 10950, 3050);
        Texto(s, 3400, 2950, QStringLiteral("IMPUTACION CUENTA CORRIENTE"), kSans, 10, true);
        const std::pair<int, const char*> titulosLista[] = {{200, "TC"},
                                                            {1000, "Numero"},
                                                            {3200, "Detalle"},
                                                            {5900, "Saldo Factura"},
                                                            {7750, "Saldo Pendiente"},
                                                            {9550, "Aplicar/Aplicado"}};
        for (const auto& [x, t] : titulosLista)
            Texto(s, x, 3250, QString::fromLatin1(t), kArial, 9, true);
        y = s.ActualY();
        Importe total;
        for (const FilaCtaCte& f : aplicaciones) {
            y += 200;
            Texto(s, 200, y, f.tComp.trimmed().isEmpty() ? QStringLiteral("**") : f.tComp);
            Texto(s, 1000, y, f.lComp, kSans);
            Texto(s, 1200, y, Formato(Val(f.bComp), QStringLiteral("0000")) + u'-', kSans);
            Texto(s, 1650, y, Formato(Val(f.nComp), QStringLiteral("00000000")), kSans);
            Texto(s, 3200, y, f.detalle);
            Derecha(s, 6000, y, Importe2(f.monto, kPatronLista));
            Derecha(s, 8100, y, Importe2(f.pendiente, kPatronLista));
            Derecha(s, kDerechaImportes, y, Importe2(f.importe, kPatronLista));
            total += f.ImporteAplicado();
        }
        Suma(s, y, total);
    }

    // Allocation.
    const auto finanzas = Imprimibles(
        d.finanzas, [](const FilaFinanzas& f) { return f.importe; },
        [](const FilaFinanzas& f) {
            return f.cenCos.trimmed().isEmpty() && f.cuentaFin.trimmed().isEmpty();
        });
    if (!finanzas.empty()) {
        y += 500;
        s.Linea(200, y + 100, 3700, y + 100);
        s.Linea(6800, y + 100, 10950, y + 100);
        Texto(s, 3900, y, QStringLiteral("IMPUTACION FINANCIERA"), kSans, 10, true);
        y += 300;
        Texto(s, 200, y, QStringLiteral("Centro de Resultados"), kArial, 9, true);
        Texto(s, 4500, y, QStringLiteral("Cuenta Financiera"), kArial, 9, true);
        Texto(s, 10250, y, QStringLiteral("Importe"), kArial, 9, true);
        y += 200;
        Importe total;
        for (const FilaFinanzas& f : finanzas) {
            y += 200;
            Texto(s, 200, y, f.cenCos.trimmed().isEmpty() ? QStringLiteral("***") : f.cenCos);
            Texto(s, 1000, y, f.descrip1);
            Texto(s, 4500, y, f.cuentaFin);
            Texto(s, 5000, y, f.descrip2);
            Derecha(s, kDerechaImportes, y, Importe2(f.importe, kPatronLista));
            total += f.ImporteAsignado();
        }
        Suma(s, y, total);
    }

    // Footer of collections and payments.
    if (c.operacion == kCobro || c.operacion == kPago) {
        double p = s.AltoPagina() - 2900;
        Texto(s, 200, p,
              c.operacion == kCobro ? QStringLiteral("Recibimos de")
                                    : QStringLiteral("Entregamos a"));
        Texto(s, 1400, p, d.nombreDestino.trimmed(), kArial, 9, true);
        p += 300;
        clsNum2Let letras;
        letras.setNumero(c.Total());
        letras.setMoneda(QStringLiteral("Pesos"));
        Texto(s, 200, p, QStringLiteral("la cantidad de ") + letras.ALetra().trimmed());
        p += 1000;
        s.Linea(5000, p - 100, 8700, p - 100);
        const QString firma =
            c.operacion == kCobro ? gNombreEmpresa.trimmed() : d.nombreDestino.trimmed();
        Texto(s, 5800, p, QStringLiteral("Firma p/ ") + firma.left(50), kArial, 9, true);
    }
    s.FinDocumento();
}

bool ImprimirReciboDirecto(EditorRecibo& ed) {
    DatosImpresionRecibo d;
    {
        CursorEspera espera;
        ReglaReintento regla(std::chrono::seconds(5), ReglaReintento::Aviso::Operacion,
                             QStringLiteral("Imprimir Comprobante"));
        if (!regla.Ejecutar([&] { d = LeerDatosImpresionRecibo(ed.Db(), ed.cabecera); }))
            return false;
    }
    const std::shared_ptr<SuperficieImpresion> s =
        ed.abrirImpresora ? ed.abrirImpresora() : nullptr;
    if (!s) {
        MsgExclamacion(kMsgSinImpresora);
        return false;
    }
    CursorEspera espera;
    ImprimirReciboDirecto(*s, ed.cabecera, d);
    return true;
}

void ImprimirComprobanteRecibo(EditorRecibo& ed) {
    const CabeceraRecibo& c = ed.cabecera;
    const DatosOperacion* op = Operacion(c.operacion);
    if (c.modo.isEmpty() || !op) {
        MsgInformacion(kMsgSinComprobanteActivo);
        return;
    }
    if (MsgBox(QStringLiteral("¿Desea imprimir el comprobante de ") + op->palabra +
                   QStringLiteral("?"),
               Icono::Pregunta, Botones::SiNo, Respuesta::No) != Respuesta::Si)
        return;
    ImprimirReciboDirecto(ed);
}

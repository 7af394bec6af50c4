#include "editor_recibo.h"

#include <optional>

#include "aplicaciones_recibo.h"
#include "asientos.h"
#include "basedatos.h"
#include "campos_comprobante.h"
#include "configuracion.h"
#include "cursorespera.h"
#include "finanzas_recibo.h"
#include "formato.h"
#include "globales.h"
#include "impresion.h"
#include "mensajes.h"
#include "reintento.h"
#include "sentencias_recibo.h"

namespace {

// The amount fields' "#############0.00".
QString TextoImporteCampo(const Importe& v) {
    return FormatoImporteSinMiles(v);
}

QString TextoFecha(const QDate& d) {
    return d.isValid() ? FormatoFecha(d) : kFechaReciboVacia;
}

}  // namespace

EditorRecibo::EditorRecibo(std::shared_ptr<BaseDatos> db)
    : db_(std::move(db)), sentencias_(std::make_unique<SentenciasRecibo>()) {
    if (!db_) throw ErrorOperacion(0, QStringLiteral("No hay un ejercicio abierto"));
    const ParametrosAsientos p = LeerParametrosAsientos(*db_);
    ejercicioDesde = FechaDeSql(p.ejerFecha1);
    ejercicioHasta = FechaDeSql(p.ejerFecha2);
    // Written "No" when missing; the options dialog writes "Sí".
    retencionIva = EsSi(LeerConDefecto(kOpcRetencionIvaCobros, kNo));
    abrirImpresora = [] {
        return std::shared_ptr<SuperficieImpresion>(AbrirImpresoraSistema(kTituloCtaCte));
    };
    CrearTablasCtaCte(*db_);
    CrearTablaFinanzas(*db_);
    ReiniciarCtaCte(*db_);
    ReiniciarFinanzas(*db_);
}

EditorRecibo::EditorRecibo() : EditorRecibo(gDbEjercicio) {}

EditorRecibo::~EditorRecibo() = default;

void EditorRecibo::Enfocar(const QString& control) {
    if (enfocar) enfocar(control);
}

QDate EditorRecibo::Hoy() const {
    return hoy ? hoy() : QDate::currentDate();
}

// ---- Operation and number

bool EditorRecibo::ElegirOperacion(int toper) {
    CabeceraRecibo& c = cabecera;
    c.operacion = Operacion(toper) ? toper : kSinOperacion;
    c.tipoComp.clear();
    if (c.operacion == kSinOperacion) return true;
    return ConReintento([&] { c.tipoComp = TipoComprobanteOperacion(*db_, c.operacion); });
}

bool EditorRecibo::Nuevo() {
    CabeceraRecibo& c = cabecera;
    if (c.operacion == kSinOperacion) return true;
    // The number's reads and the emptying of the grids in one transaction.
    LecturaAgrupada lectura(*db_);
    QString numero;
    if (!ConReintento([&] { numero = ProponerNumeroRecibo(*db_, c.operacion); })) return false;
    c.numero = numero;
    c.asiento = -1;
    c.fecha = c.fComp = FormatoFecha(Hoy());
    c.detalle.clear();
    for (int i = 0; i < 4; ++i) {
        c.cuentas[i].clear();
        c.importes[i] = kImporteCero;
    }
    c.numRet.clear();
    c.cuentaDest.clear();
    c.destinoAceptado.clear();
    c.primerDestino.clear();
    c.destinoReemplazado = false;
    c.moneda = 0;
    c.cheque.clear();
    c.banco.clear();
    c.codRet.clear();
    c.inscripto = 0;
    c.tieneRetenciones = false;
    // Both grids emptied in one work transaction.
    grillasEnBlanco_ = {};
    if (!ConReintento([&] {
            Transaccion t(*db_, TipoTransaccion::Trabajo);
            ReiniciarCtaCte(t);
            VaciarCtaCteReemplazada(*db_);
            ReiniciarFinanzas(t);
            t.Confirmar();
        }))
        return false;
    grillasEnBlanco_ = db_->Cambios(kEsquemaTemporal);
    return true;
}

EditorRecibo::Confirmacion EditorRecibo::ConfirmarNumero() {
    CabeceraRecibo& c = cabecera;
    CursorEspera espera;
    const long long numero = c.Numero();
    if (numero == 0) {
        espera.Restaurar();
        MsgExclamacion(kMsgNumeroReciboInvalido);
        c.numero = NumeroReciboTexto(0);
        return Confirmacion::Invalido;
    }
    c.numero = NumeroReciboTexto(numero);
    // A new receipt's grids are one blank row each: when they still stand as the last clearing
    // left them, a new number has nothing to fill and its one read needs no group.
    const bool enBlanco = grillasEnBlanco_.Igual(db_->Cambios(kEsquemaTemporal));
    // The receipt's reads and the filling of the grids in one transaction.
    std::optional<LecturaAgrupada> lectura;
    if (!enBlanco) lectura.emplace(*db_);
    std::optional<ReciboCtaCte> r;
    auto leer = [&] { return ConReintento([&] { r = LeerRecibo(*db_, c.operacion, numero); }); };
    if (!leer()) return Confirmacion::Cancelado;
    if (r && !lectura) {
        // A stored receipt: read again in one group with its grids.
        lectura.emplace(*db_);
        if (!leer()) return Confirmacion::Cancelado;
    }
    if (!r) {
        c.modo = kModoReciboAgregar;
        c.asiento = -1;
    } else {
        c.modo = kModoReciboModificar;
        c.asiento = r->asiento;
        c.fecha = TextoFecha(r->fecha);
        c.fComp = TextoFecha(r->fComp);
        c.detalle = r->detalle;
        c.cuentas[0] = r->cuentaDisp;
        c.cuentas[1] = r->cuentaRet[0];
        c.cuentas[2] = r->cuentaRet[1];
        c.cuentaDest = r->cuentaDest;
        c.destinoAceptado = c.primerDestino = r->cuentaDest;
        c.destinoReemplazado = false;
        if (retencionIva) {
            c.numRet = r->numRet != 0 ? QString::number(r->numRet) : QString();
            c.cuentas[3] = r->cuentaRet[2];
        } else {
            c.numRet.clear();
            c.cuentas[3].clear();
        }
        c.importes[0] = TextoImporteCampo(r->impDisp);
        for (int i = 0; i < 3; ++i) c.importes[i + 1] = TextoImporteCampo(r->impRet[i]);
        c.moneda = 0;
        c.cheque = r->cheque;
        c.banco = r->banco;
    }
    if (enBlanco && !c.Existente()) {
        c.tieneRetenciones = false;
        return Confirmacion::Agregar;
    }
    grillasEnBlanco_ = {};
    // Both grids filled in one work transaction (its reads of the year included).
    const bool grillas = ConReintento([&] {
        Transaccion t(*db_, TipoTransaccion::Trabajo);
        CargarPendientesCtaCte(t, c.cuentaDest, c.asiento);
        VaciarCtaCteReemplazada(*db_);
        if (c.operacion == kTransferencia)
            ReiniciarFinanzas(t);
        else
            CargarFinanzasCtaCte(t, c.asiento);
        c.tieneRetenciones = ComprobanteTieneRetenciones(*db_, c.asiento);
        t.Confirmar();
    });
    if (!grillas) return Confirmacion::Cancelado;
    if (c.Existente()) return Confirmacion::Modificar;
    grillasEnBlanco_ = db_->Cambios(kEsquemaTemporal);
    return Confirmacion::Agregar;
}

bool EditorRecibo::ControlarRangoNumero() {
    const CabeceraRecibo& c = cabecera;
    if (ReciboEnRango(c.operacion, c.Numero())) return true;
    MsgExclamacion(MensajeReciboFueraDeRango(c.operacion, c.numero));
    return false;
}

// ---- Amounts

void EditorRecibo::FormatearImportes() {
    // The fields left empty or at 0 share one formatting of 0.
    QString cero;
    for (QString& t : cabecera.importes) {
        const auto v = LeerImporte(t.trimmed());
        if (v && !v->EsCero()) {
            t = TextoImporteCampo(*v);
            continue;
        }
        if (cero.isNull()) cero = TextoImporteCampo(Importe());
        t = cero;
    }
}

Importe EditorRecibo::TotalAplicaciones() {
    Importe total;
    ConReintento([&] { total = ::TotalAplicaciones(LeerFilasCtaCte(*db_)); });
    return total;
}

Importe EditorRecibo::TotalFinanzas() {
    Importe total;
    ConReintento([&] { total = ::TotalFinanzas(LeerFilasFinanzas(*db_)); });
    return total;
}

// ---- F2

bool EditorRecibo::FechaEnEjercicio() const {
    return PeriodoEjercicio::DeFechas(ejercicioDesde, ejercicioHasta).Contiene(cabecera.fecha);
}

// The dates, the two accounts that every receipt needs, the rows of the applications grid, and
// a voucher of the operation's type with the receipt's number already posted (a new receipt).
bool EditorRecibo::ValidarComprobanteCtaCte(const std::vector<FilaCtaCte>& filas) {
    const CabeceraRecibo& c = cabecera;
    const std::pair<const QString*, const char*> fechas[] = {{&c.fecha, "medFecha"},
                                                             {&c.fComp, "medFComp"}};
    for (const auto& [texto, control] : fechas)
        if (!EsFecha(*texto)) {
            MsgExclamacion(kMsgFechaIncorrecta);
            Enfocar(QString::fromLatin1(control));
            return false;
        }
    if (c.cuentas[0].trimmed().isEmpty()) {
        MsgExclamacion(kMsgFaltaCuentaFinanciera);
        Enfocar(QStringLiteral("txtCuentas_0"));
        return false;
    }
    if (c.cuentaDest.trimmed().isEmpty()) {
        MsgExclamacion(kMsgFaltaCuentaDestino);
        Enfocar(QStringLiteral("txtCuentaDest"));
        return false;
    }
    for (const FilaCtaCte& f : filas) {
        if (f.ImporteAplicado().EsCero()) continue;
        const QString* falta = f.tComp.trimmed().isEmpty()   ? &kMsgFaltaTipoComprobante
                               : f.nComp.trimmed().isEmpty() ? &kMsgFaltaNumeroComprobante
                                                             : nullptr;
        if (falta) {
            MsgExclamacion(*falta);
            Enfocar(QStringLiteral("grdGrilla1"));
            return false;
        }
    }
    if (!c.Existente() && c.Numero() > 0) {
        // A receipt of this operation and number saved meanwhile by another workstation owns
        // the voucher found: that is told by the save (the number taken, the next one
        // proposed), not here.
        std::optional<long long> otro;
        bool existe = false;
        if (!ConReintento([&] {
                otro.reset();
                // ExisteRecibo and AsientoConComprobante in one statement (the voucher counts
                // only when no receipt has the number).
                SentenciaPreparada& q = sentencias_->Sentencia(
                    *db_, SentenciasRecibo::NumeroTomado,
                    "SELECT EXISTS (SELECT 1 FROM FonCabeza WHERE TOper = ?1 AND NumRec = ?2), "
                    "(SELECT Asiento FROM AsiCabeza WHERE NComp = ?2 AND TComp = ?3 AND Asiento "
                    "<> -1 ORDER BY Asiento LIMIT 1)");
                const QString tipo = c.tipoComp.trimmed();
                std::string bufer;
                q.Entero(1, c.operacion);
                q.Entero(2, c.Numero());
                if (tipo.isEmpty())
                    q.Nulo(3);
                else
                    q.Texto(3, Utf8En(bufer, tipo));
                const ReinicioAlSalir reinicio(q);
                if (!q.Paso()) return;
                existe = q.LeerEntero(0) != 0;
                if (!existe && !q.EsNulo(1)) otro = q.LeerEntero(1);
            }))
            return false;
        if (otro) {
            MsgExclamacion(MensajeComprobanteConAsiento(c.operacion, c.numero.trimmed(), *otro));
            return false;
        }
        if (!existe) numeroLibreEnLectura_ = db_->LecturaAgrupadaAbierta();
    }
    return true;
}

// In this order; each refusal shows its message and writes nothing:
//  1. the date within the fiscal year (3241);  2. reconciled lines of a stored receipt's entry
//  (3167);  3. the amounts reformatted and both grid totals read;  4. an operation (3200);
//  5. dates, accounts, application rows, a voucher already posted;  6. a numeric number
//  (3201);  7. the allocation within the total (3237);  8. a stored payment with archived
//  withholdings;  9. the applications within the total;  10. a withholding amount without its
//  account (3204).
// Then one write transaction: entry, lines, receipt, applications, allocation, counters. A
// refusal found there (entry number, receipt number or voucher taken meanwhile, an entry that
// does not balance) rolls everything back and shows its message afterwards.
bool EditorRecibo::Grabar() {
    CabeceraRecibo& c = cabecera;
    BaseDatos& db = *db_;
    if (!FechaEnEjercicio()) {
        MsgExclamacion(kMsgFechaFueraDeEjercicio);
        return false;
    }
    // The checks read in one read transaction; it ends by itself before any message or
    // dialog. The write takes it over when the file's write lock is free (nothing written by
    // another workstation between the checks and the write), and else begins after it.
    LecturaAgrupada lectura(db);
    numeroLibreEnLectura_ = 0;
    if (c.Existente() && c.asiento > 0 && EstaConciliado(db, c.asiento)) {
        MsgExclamacion(kMsgConciliado);
        return false;
    }
    FormatearImportes();
    const Importe total = c.Total();
    // Both grids are read once: their totals, their checks and their writing use these rows
    // (only this window changes the work tables).
    std::vector<FilaCtaCte> filas;
    std::vector<FilaFinanzas> finanzas;
    if (!ConReintento([&] {
            filas = LeerFilasCtaCte(db, *sentencias_);
            finanzas = LeerFilasFinanzas(db, *sentencias_);
        }))
        return false;
    const Importe aplicado = ::TotalAplicaciones(filas);
    const Importe asignado = ::TotalFinanzas(finanzas);
    if (!Operacion(c.operacion)) {
        MsgExclamacion(kMsgElegirOperacion);
        Enfocar(QStringLiteral("cboTOper"));
        return false;
    }
    if (!ValidarComprobanteCtaCte(filas)) return false;
    if (!EsNumerico(c.numero.trimmed())) {
        MsgExclamacion(kMsgNumeroReciboIncorrecto);
        Enfocar(QStringLiteral("txtNumero"));
        return false;
    }
    if (total < asignado) {
        MsgExclamacion(kMsgFinanzasSuperanRecibo);
        Enfocar(QStringLiteral("grdGrilla2"));
        return false;
    }
    if (c.Existente() && c.operacion == kPago) {
        bool retenciones = false;
        if (!ConReintento([&] { retenciones = ComprobanteTieneRetenciones(db, c.asiento); }))
            return false;
        if (retenciones) {
            MsgInformacion(kMsgReciboConRetenciones);
            return false;
        }
    }
    if (total < aplicado) {
        MsgExclamacion(kMsgAplicacionesSuperanRecibo);
        Enfocar(QStringLiteral("grdGrilla1"));
        return false;
    }
    for (int i = 1; i <= 2; ++i)
        if (!c.ImporteCampo(i).EsCero() && c.cuentas[i].trimmed().isEmpty()) {
            MsgExclamacion(kMsgFaltaCuentaRetencion);
            Enfocar(QStringLiteral("txtCuentas_%1").arg(i));
            return false;
        }

    CursorEspera espera;
    const QDate dia = Hoy();
    // A refusal's reason is in escritura_.
    const ResultadoEscritura escrito = EscribirConReintento(db, [&](Transaccion& t) {
        escritura_ = EscrituraRecibo{};
        // The new receipt's number and voucher were found free by this transaction's own reads
        // when it went on from the checks' read group.
        OpcionesEscrituraRecibo opciones;
        opciones.numeroLibre =
            numeroLibreEnLectura_ != 0 && t.LecturaContinuada() == numeroLibreEnLectura_;
        // Without "Ultimo" the counters' recalculation below sets the entry counter as well.
        opciones.contadorAsientoDespues = !gProximoComprobanteUltimo;
        escritura_ = EscribirAsientoYRecibo(db, c, aplicado, dia, *sentencias_, opciones);
        if (escritura_.resultado != EscrituraRecibo::Grabado) return false;
        const long long asiento = escritura_.asiento;
        // Every row of the applications grid is checked again here, against the vouchers as
        // they stand now.
        if (const auto rechazo = GrabarAplicacionesRecibo(
                t, c.operacion, asiento, c.cuentaDest, c.destinoReemplazado, filas, *sentencias_)) {
            escritura_.resultado = rechazo->motivo == RechazoAplicacion::Repetida
                                       ? EscrituraRecibo::AplicacionRepetida
                                       : EscrituraRecibo::AplicacionSuperaPendiente;
            escritura_.otroAsiento = rechazo->asiento;
            return false;
        }
        GrabarFinanzasRecibo(db,
                             {asiento, c.operacion, c.Numero(), LeerFecha(c.fecha),
                              LeerFecha(c.fComp), c.moneda, c.cuentas[0]},
                             finanzas, *sentencias_);
        ActualizarContadoresRecibo(db, c.operacion, c.Numero(),
                                   escritura_.asientoNuevo ? asiento : 0,
                                   gProximoComprobanteUltimo);
        return true;
    });
    espera.Restaurar();
    if (escrito == ResultadoEscritura::Cancelada) return false;
    if (escrito == ResultadoEscritura::Rechazada) return InformarEscritura();
    c.asiento = escritura_.asiento;
    // Stored now: pressing F2 again changes this receipt.
    c.modo = kModoReciboModificar;
    MsgInformacion(escritura_.asientoNuevo ? MensajeAsientoGenerado(c.asiento)
                                           : MensajeAsientoContabilidad(c.asiento));
    // A withholding that could not be filed ends the save with the receipt kept on screen.
    if (pasoRetencion && c.operacion == kPago && gRetencionesGanancias && !pasoRetencion(*this))
        return false;
    if (imprimirRecibo) imprimirRecibo(*this);
    return true;
}

bool EditorRecibo::InformarEscritura() {
    const EscrituraRecibo& e = escritura_;
    switch (e.resultado) {
        case EscrituraRecibo::Grabado:
            return true;
        case EscrituraRecibo::NumeroAsientoInvalido:
            MsgExclamacion(kMsgNumeroAsientoInvalido);
            break;
        case EscrituraRecibo::AsientoExistente:
            MsgExclamacion(MensajeAsientoExistente(e.asiento));
            break;
        case EscrituraRecibo::AsientoFueraDeRango:
            MsgExclamacion(MensajeFueraDeRango(Contador::Asiento, e.asiento));
            break;
        case EscrituraRecibo::NoBalancea:
            MsgExclamacion(MensajeNoBalancea(QString::number(e.asiento), e.diferencia));
            break;
        case EscrituraRecibo::ReciboExistente: {
            const long long numero = cabecera.Numero();
            MsgExclamacion(MensajeReciboExistente(numero));
            cabecera.numero = NumeroReciboTexto(numero + 1);
            break;
        }
        case EscrituraRecibo::ComprobanteExistente:
            MsgExclamacion(MensajeComprobanteConAsiento(cabecera.operacion,
                                                        cabecera.numero.trimmed(), e.otroAsiento));
            break;
        case EscrituraRecibo::AplicacionRepetida:
            MsgExclamacion(MensajeImputacionHecha(e.otroAsiento));
            Enfocar(QStringLiteral("grdGrilla1"));
            break;
        case EscrituraRecibo::AplicacionSuperaPendiente:
            MsgExclamacion(kMsgSuperaTotalPendiente);
            Enfocar(QStringLiteral("grdGrilla1"));
            break;
    }
    return false;
}

// ---- F3

// In this order: the date within the fiscal year (3241), reconciled lines (3167), vouchers
// applied to this receipt by others (their rows would name an entry that no longer exists),
// the question (3173, Cancel preselected), a receipt that is not stored; then one write
// transaction.
bool EditorRecibo::Borrar() {
    CabeceraRecibo& c = cabecera;
    BaseDatos& db = *db_;
    if (!FechaEnEjercicio()) {
        MsgExclamacion(kMsgFechaFueraDeEjercicio);
        return false;
    }
    const bool guardado = c.Existente() && c.asiento > 0;
    if (guardado && EstaConciliado(db, c.asiento)) {
        MsgExclamacion(kMsgConciliado);
        return false;
    }
    if (guardado) {
        bool recibidas = false;
        if (!ConReintento([&] { recibidas = TieneImputacionesRecibidas(db, c.asiento); }))
            return false;
        if (recibidas) {
            MsgExclamacion(kMsgImputacionesBorrar);
            return false;
        }
    }
    if (MsgBox(kMsgBorrarComprobante, Icono::Pregunta, Botones::AceptarCancelar,
               Respuesta::Cancelar) != Respuesta::Aceptar)
        return false;
    if (!guardado) {
        MsgInformacion(kMsgReciboNoAgregado);
        return false;
    }

    CursorEspera espera;
    const long long asiento = c.asiento;
    const QDate fecha = LeerFecha(c.fecha);
    const ResultadoEscritura escrito = EscribirConReintento(db, [&](Transaccion& t) {
        const std::vector<ComprobanteAplicado> aplicados = ComprobantesAplicados(db, asiento);
        db.Ejecutar(QStringLiteral("DELETE FROM APLIC_ACTUAL WHERE APLICANTE = ?"), {asiento});
        db.Ejecutar(QStringLiteral("DELETE FROM APLIC_ACTUALPEND WHERE APLICANTE = ?"), {asiento});
        db.Ejecutar(QStringLiteral("DELETE FROM AsiCabeza WHERE Asiento = ?"), {asiento});
        // A row left without its entry header goes too.
        db.Ejecutar(QStringLiteral("DELETE FROM FonCabeza WHERE TOper = ? AND NumRec = ? AND "
                                   "(Asiento = ? OR Asiento IS NULL)"),
                    {c.operacion, c.Numero(), asiento});
        RecomponerComprobantes(t, aplicados, *sentencias_);
        // The supplier's last withholding of the month is current again.
        db.Ejecutar(QStringLiteral("UPDATE Reten_Archivo SET ANULADO = 'N' WHERE rowid = (SELECT "
                                   "rowid FROM Reten_Archivo WHERE trim(PROV) = ? AND "
                                   "substr(FECHA, 1, 7) = ? ORDER BY NUMRET DESC, rowid DESC "
                                   "LIMIT 1)"),
                    {c.cuentaDest.trimmed(), FechaSql(fecha).toString().left(7)});
        ActualizarContadoresRecibo(db, c.operacion, c.Numero(), 0, false);
        return true;
    });
    espera.Restaurar();
    if (escrito != ResultadoEscritura::Confirmada) return false;
    MsgInformacion(kMsgReciboEliminado);
    return true;
}

#include "editor_contado.h"

#include <utility>

#include "asiento_contado.h"
#include "basedatos.h"
#include "configuracion.h"
#include "control_tesoreria.h"
#include "cursorespera.h"
#include "formato.h"
#include "frmInputBox.h"
#include "frmListBox.h"
#include "globales.h"
#include "impresion.h"
#include "impresion_contado.h"
#include "mensajes.h"
#include "opciones.h"
#include "recibo.h"
#include "reintento.h"
#include "rutinas.h"

EditorContado::EditorContado(std::shared_ptr<BaseDatos> db) : db_(std::move(db)) {
    if (!db_) throw ErrorOperacion(0, QStringLiteral("No hay un ejercicio abierto"));
    parametros = LeerParametrosAsientos(*db_);
    LeerConDefecto(kOpcAlertaAplicaciones, kSi);
    editarFinanzas = LeerConDefecto(kOpcEditarAplicacionesContado, kNo) == kSi;
    abrirImpresora = [] {
        return std::shared_ptr<SuperficieImpresion>(AbrirImpresoraSistema(kTituloContado));
    };
    CrearTablasTmpContado(*db_);
    cabecera.fecha = FormatoFecha(Hoy());
    VaciarLineasContado(*db_, LineaEnBlanco());
}

void EditorContado::Enfocar(const QString& control) {
    if (enfocar) enfocar(control);
}

QDate EditorContado::Hoy() const {
    return hoy ? hoy() : QDate::currentDate();
}

FilaContado EditorContado::LineaEnBlanco() const {
    return LineaContadoEnBlanco(cabecera.fecha, Hoy());
}

// ---- Operation and number

bool EditorContado::ElegirOperacion(int toper) {
    CabeceraContado& c = cabecera;
    c.operacion = ContadorContado(toper) ? toper : kContadoSinOperacion;
    c.tipoComp.clear();
    bool hecho = ConReintento([&] {
        if (c.operacion != kContadoSinOperacion) {
            const TiposTesoreria t = LeerTiposTesoreria(*db_);
            c.tipoComp = (c.operacion == kContadoCobro ? t.CobroCo : t.PagoCo).trimmed();
        }
        iva = CargarCuentasIvaOperacion(*db_, c.operacion);
    });
    hecho = Nuevo() && hecho;
    c.fComp = kFechaVaciaContado;
    return hecho;
}

bool EditorContado::Nuevo() {
    CabeceraContado& c = cabecera;
    QString numero;
    if (!ConReintento([&] { numero = ProponerNumeroContado(*db_, c.operacion); })) return false;
    c.numero = numero;
    c.control.clear();
    c.modo.clear();
    c.fechaReferencia.clear();
    lineasEnBlanco_ = {};
    enBlanco_ = LineaEnBlanco();
    if (!ConReintento([&] { VaciarLineasContado(*db_, enBlanco_); })) return false;
    lineasEnBlanco_ = db_->Cambios(kEsquemaTemporal);
    return true;
}

void EditorContado::LimpiarCabecera() {
    CabeceraContado& c = cabecera;
    c.fecha = FormatoFecha(Hoy());
    c.cuentaDisp.clear();
    c.nombreDisp.clear();
    c.fechaReferencia.clear();
}

EditorContado::Confirmacion EditorContado::ConfirmarNumero() {
    CabeceraContado& c = cabecera;
    CursorEspera espera;
    const long long numero = c.Numero();
    if (numero == 0) {
        espera.Restaurar();
        MsgExclamacion(kMsgNumeroContadoInvalido);
        c.numero = QStringLiteral("      ");
        Enfocar(QStringLiteral("Med_0"));
        return Confirmacion::Invalido;
    }
    c.numero = NumeroReciboTexto(numero);
    // The voucher's reads and the loading of its lines in one transaction (a message ends it).
    LecturaAgrupada lectura(*db_);
    std::optional<ComprobanteContado> guardado;
    if (!ConReintento([&] { guardado = LeerComprobanteContado(*db_, c.operacion, numero); }))
        return Confirmacion::Cancelado;
    if (!guardado) {
        c.modo = kModoContadoAgregar;
    } else {
        c.modo = kModoContadoModificar;
        c.fecha = guardado->fecha.isValid() ? FormatoFecha(guardado->fecha) : kFechaVaciaContado;
        c.fComp = guardado->fComp.isValid() ? FormatoFecha(guardado->fComp) : kFechaVaciaContado;
        c.cuentaDisp = guardado->cuentaDisp;
        SalirCuentaDisp();
    }
    c.fechaReferencia = c.fecha;
    espera.Restaurar();
    const auto contador = ContadorContado(c.operacion);
    if (!c.Existente() && contador && !NumeroEnRango(*contador, numero)) {
        MsgExclamacion(MensajeReciboFueraDeRango(c.operacion, c.numero));
        c.modo.clear();
        Enfocar(QStringLiteral("Med_0"));
        return Confirmacion::FueraDeRango;
    }
    QStringList avisos;
    Importe total;
    // A new number right after the clearing: the lines still stand as it left them (the same
    // blank line, no allocation), so when the number has no stored rows either, only the blank
    // line's totals are worked out, as loading it would.
    const FilaContado enBlanco = LineaEnBlanco();
    const bool comoLimpio = !c.Existente() &&
                            lineasEnBlanco_.Igual(db_->Cambios(kEsquemaTemporal)) &&
                            enBlanco.dia == enBlanco_.dia && enBlanco.mes == enBlanco_.mes;
    lineasEnBlanco_ = {};
    const bool cargado = ConReintento([&] {
        avisos.clear();
        if (comoLimpio && !HayFilasComprobanteContado(*db_, c.operacion, numero)) {
            total = RecalcularTotalesContado(*db_);
            return;
        }
        avisos = CargarComprobanteContado(*db_, c.operacion, numero, enBlanco);
        CargarImputacionesFinancieras(*db_, c.operacion, numero);
        total = TotalLineasContado(LeerLineasContado(*db_));
    });
    for (const QString& a : avisos)
        a.startsWith(QStringLiteral("AVISO")) ? MsgCritico(a) : MsgExclamacion(a);
    if (!cargado) return Confirmacion::Cancelado;
    c.control = Formato(total, QStringLiteral("#############0.00"));
    return c.Existente() ? Confirmacion::Modificar : Confirmacion::Agregar;
}

// ---- Fields

EditorContado::Cuenta EditorContado::SalirCuentaDisp() {
    CabeceraContado& c = cabecera;
    if (c.cuentaDisp.trimmed().isEmpty()) return Cuenta::Vacia;
    std::optional<CuentaContado> cuenta;
    {
        CursorEspera espera;
        if (!ConReintento([&] { cuenta = LeerCuentaContado(*db_, c.cuentaDisp); }))
            return Cuenta::Rechazada;
    }
    const QString* rechazo = !cuenta                  ? &kMsgCuentaInexistenteContado
                             : cuenta->imputable == 1 ? &kMsgCuentaImputableContado
                                                      : nullptr;
    if (!rechazo && cuenta->tipoCuenta != u"1" && !cuenta->tipoNulo) {
        MsgExclamacion(kMsgCuentaFinancieraContado);
        if (MsgBox(kMsgCuentaDeTodasFormas, Icono::Pregunta, Botones::SiNo, Respuesta::Si) !=
            Respuesta::Si) {
            c.cuentaDisp.clear();
            c.nombreDisp.clear();
            Enfocar(QStringLiteral("Text_0"));
            return Cuenta::Rechazada;
        }
    } else if (rechazo) {
        MsgExclamacion(*rechazo);
        c.cuentaDisp.clear();
        c.nombreDisp.clear();
        Enfocar(QStringLiteral("Text_0"));
        return Cuenta::Rechazada;
    }
    c.nombreDisp = cuenta->nombre;
    return Cuenta::Valida;
}

EditorContado::Cuenta EditorContado::SalirCuentaCon(QString& cuenta, QString& cuit,
                                                    QString& nombre) {
    if (cuenta.trimmed().isEmpty()) return Cuenta::Vacia;
    std::optional<CuentaContado> plan;
    bool ocasional = false;
    std::optional<QString> cuitParte;
    {
        CursorEspera espera;
        if (!ConReintento([&] {
                plan = LeerCuentaContado(*db_, cuenta);
                ocasional = EsCuentaOcasional(*db_, cuenta);
                cuitParte = CuitDeContraparte(*db_, cuenta);
            }))
            return Cuenta::Rechazada;
    }
    if (!plan || plan->imputable == 1) {
        MsgExclamacion(!plan ? kMsgCuentaInexistenteContado : kMsgCuentaImputableContado);
        cuenta.clear();
        Enfocar(QStringLiteral("Text_1"));
        return Cuenta::Rechazada;
    }
    if (cuitParte && !ocasional) cuit = *cuitParte;
    if (!ocasional || nombre.trimmed().isEmpty()) nombre = plan->nombre;
    return Cuenta::Valida;
}

Importe EditorContado::TotalLineas() {
    Importe total;
    ConReintento([&] { total = TotalLineasContado(LeerLineasContado(*db_)); });
    return total;
}

bool EditorContado::ControlarIvaCerrado() {
    std::vector<FilaContado> lineas;
    if (!ConReintento([&] { lineas = LeerLineasContado(*db_); })) return true;
    return ControlarIvaCerrado(lineas);
}

bool EditorContado::ControlarIvaCerrado(const std::vector<FilaContado>& lineas) {
    const Importe ivaLineas = TotalIvaLineasContado(lineas);
    const QDate desde = FechaDeSql(parametros.cierreIva1);
    const QDate hasta = FechaDeSql(parametros.cierreIva2);
    if (!(ivaLineas > Importe()) || !desde.isValid() || !hasta.isValid()) return false;
    auto dentro = [&](const QDate& d) { return d.isValid() && d >= desde && d <= hasta; };
    const QDate referencia = LeerFecha(cabecera.fechaReferencia);
    QString fecha;
    if (dentro(referencia))
        fecha = FormatoFecha(referencia);
    else if (dentro(LeerFecha(cabecera.fecha)))
        fecha = FormatoFecha(LeerFecha(cabecera.fecha));
    else
        return false;
    MsgExclamacion(MensajeIvaCerradoContado(fecha, FormatoFecha(desde), FormatoFecha(hasta)));
    return true;
}

bool EditorContado::LocalizarCheque(const QString& respuesta) {
    const QString cheque = respuesta.trimmed();
    if (cheque.isEmpty() || !EsNumerico(cheque)) return false;
    std::optional<std::pair<int, long long>> hallado;
    if (!ConReintento([&] { hallado = BuscarChequeContado(*db_, cheque); })) return false;
    if (!hallado) {
        MsgInformacion(kMsgChequeInexistenteContado);
        return false;
    }
    ElegirOperacion(hallado->first);
    cabecera.numero = NumeroReciboTexto(hallado->second);
    cabecera.modo.clear();
    return true;
}

PeriodoEjercicio EditorContado::Ejercicio() const {
    return PeriodoEjercicio::DeParametros(parametros.ejerFecha1, parametros.ejerFecha2);
}

// ---- F3

// In this order: the date within the fiscal year (3241), the closed VAT period (by the date the
// voucher was saved with), a voucher not saved, the question (3173, Cancel preselected); then
// one write transaction that refuses a voucher whose lines were reconciled meanwhile (3206).
bool EditorContado::Borrar() {
    CabeceraContado& c = cabecera;
    const QDate fecha = LeerFecha(c.fecha);
    if (fecha.isValid() && !Ejercicio().Contiene(fecha)) {
        MsgExclamacion(kMsgFechaEjercicioContado);
        return false;
    }
    if (ControlarIvaCerrado()) return false;
    if (!c.Existente()) {
        MsgInformacion(kMsgContadoNoGrabado);
        return false;
    }
    if (MsgBox(kMsgBorrarContado, Icono::Pregunta, Botones::AceptarCancelar, Respuesta::Cancelar) !=
        Respuesta::Aceptar)
        return false;
    std::vector<long long> asientos;
    if (!ConReintento([&] {
            for (const FilaContado& f : LeerLineasContado(*db_)) asientos.push_back(f.asiento);
        }))
        return false;
    CursorEspera espera;
    BorradoContado b;
    // A refusal found inside (a reconciled line) rolls back and is told after.
    const bool corrio = EscribirConReintento(*db_, [&] {
                            b = BorrarComprobanteContado(*db_, c.operacion, c.Numero(), asientos);
                            return b.resultado == BorradoContado::Borrado;
                        }) != ResultadoEscritura::Cancelada;
    espera.Restaurar();
    if (!corrio) return false;
    if (b.resultado == BorradoContado::Conciliado) {
        MsgExclamacion(kMsgConciliadoContado);
        return false;
    }
    return true;
}

// ---- F2

bool EditorContado::Controlar() {
    std::vector<FilaContado> lineas;
    return Controlar(lineas, true);
}

bool EditorContado::GuardarLineasControladas(const std::vector<FilaContado>& lineas) {
    return ConReintento([&] {
        Transaccion t(*db_, TipoTransaccion::Trabajo);
        GuardarLineasContado(*db_, lineas, sentencias_);
        t.Confirmar();
    });
}

bool EditorContado::Controlar(std::vector<FilaContado>& lineas, bool guardarSiPasa) {
    CabeceraContado& c = cabecera;
    const PeriodoEjercicio periodo = Ejercicio();
    if (!periodo.Definido()) {
        MsgExclamacion(kMsgFaltanFechasEjercicio);
        return false;
    }
    const std::pair<QString*, const char*> fechas[] = {{&c.fecha, "Med_1"}, {&c.fComp, "Med_3"}};
    for (const auto& [texto, control] : fechas)
        if (!EsFecha(*texto)) {
            MsgExclamacion(kMsgFechaIncorrecta);
            Enfocar(QString::fromLatin1(control));
            return false;
        }
    // The lines are read once for all the checks that follow: nothing writes them before the
    // normalisation below.
    if (!ConReintento([&] { lineas = LeerLineasContado(*db_, sentencias_); })) return false;
    if (ControlarIvaCerrado(lineas)) return false;
    for (const auto& [texto, control] : fechas) {
        const QDate d = LeerFecha(*texto);
        *texto = FormatoFecha(d);
        if (!periodo.Contiene(d)) {
            MsgExclamacion(periodo.MensajeFuera());
            *texto = kFechaVaciaContado;
            Enfocar(QString::fromLatin1(control));
            return false;
        }
    }
    if (c.cuentaDisp.trimmed().isEmpty()) {
        MsgExclamacion(kMsgFaltaCuentaFinanciera);
        Enfocar(QStringLiteral("Text_0"));
        return false;
    }
    if (lineas.empty() || lineas.front().cuentaCon.trimmed().isEmpty()) {
        MsgExclamacion(QStringLiteral("Debe ingresar una cuenta"));
        Enfocar(QStringLiteral("Text_1"));
        return false;
    }
    if (!EsNumerico(c.control.trimmed())) c.control = QStringLiteral("0");
    const Importe control = LeerImporte(c.control.trimmed()).value_or(Importe());
    if (TotalLineasContado(lineas) < control) {
        MsgExclamacion(QStringLiteral("El importe total del comprobante no puede ser inferior al "
                                      "importe de control. Para poder continuar debe modificar el "
                                      "importe de control.\nImporte de control: ") +
                       c.control);
        return false;
    }
    // Blank amounts become 0 and a blank day or month the voucher's; the lines so normalised
    // are written before any later refusal is shown. The checks below read them as written
    // (the amounts and accounts are text, kept as they are).
    const QDate fecha = LeerFecha(c.fecha);
    for (FilaContado& f : lineas) {
        for (QString* m : {&f.total, &f.grav, &f.noGravEx, &f.iva, &f.retPer})
            if (m->trimmed().isEmpty()) *m = QStringLiteral("0");
        if (f.dia.trimmed().isEmpty()) f.dia = QString::number(fecha.day());
        if (f.mes.trimmed().isEmpty()) f.mes = QString::number(fecha.month());
    }
    // Each line in order: an amount needs its account; a line to be posted needs a day that
    // exists in its month of the voucher's year.
    for (const FilaContado& f : lineas) {
        const QString* rechazo = nullptr;
        if (!f.TotalGuardado().EsCero() && f.cuentaGto.trimmed().isEmpty())
            rechazo = &kMsgFaltaCuentaGasto;
        else if (!f.Marcada() && !DiaDeLineaValido(f.dia, f.mes, fecha.year()))
            rechazo = &kMsgDiaInvalido;
        if (!rechazo) continue;
        if (!GuardarLineasControladas(lineas)) return false;
        MsgExclamacion(*rechazo);
        Enfocar(QStringLiteral("grdGrilla1"));
        return false;
    }
    const int alicuota = lineas.front().alicuota;
    const bool enLista = alicuota >= 0 && alicuota < iva.textos.size();
    if (iva.textos.value(enLista ? alicuota : 0).trimmed().isEmpty()) {
        if (!GuardarLineasControladas(lineas)) return false;
        MsgExclamacion(
            QStringLiteral("Verifique haber seleccionado una alícuota de I.V.A. de la "
                           "lista seleccionable para cada imputacion"));
        Enfocar(QStringLiteral("cboIVA"));
        return false;
    }
    return !guardarSiPasa || GuardarLineasControladas(lineas);
}

long long EditorContado::ConfirmarNumeroAsiento(long long candidato) {
    long long propuesta = -1;
    ConReintento([&] { propuesta = PropuestaConfirmarAsiento(*db_, gProximoAsientoSiguiente); });
    const QString pregunta = PreguntaConfirmarAsiento(candidato);
    const QString respuesta =
        (pedirAsiento ? pedirAsiento(pregunta, QString::number(propuesta))
                      : PedirTexto(pregunta, kTituloConfirmarAsiento, QString::number(propuesta)))
            .trimmed();
    if (respuesta.isEmpty()) return -1;
    const auto n = LeerNumero(respuesta);
    if (!n || *n <= 0) {
        MsgExclamacion(kMsgAsientoIngresadoIncorrecto);
        return -1;
    }
    return static_cast<long long>(*n);
}

// In this order: an operation (blank refused), the date within the fiscal year, the checks of
// Controlar, a number; then, in one write transaction, the lines posted, the header, the
// allocations, the counters and the lines written back to the work table. A refusal found there
// rolls everything back and shows its message afterwards; a taken entry number for a new line of a
// saved voucher asks for another and posts again.
bool EditorContado::Grabar() {
    CabeceraContado& c = cabecera;
    ultimoGrabadoConLineas = false;
    if (!ContadorContado(c.operacion)) {
        MsgExclamacion(kMsgElegirOperacion);
        Enfocar(QStringLiteral("cboTOper"));
        return false;
    }
    if (!Ejercicio().Contiene(c.fecha)) {
        MsgExclamacion(kMsgFechaEjercicioContado);
        Enfocar(QStringLiteral("Med_1"));
        return false;
    }
    // The checks read in one read transaction that the write takes over when the file's write
    // lock is free (a message or a dialog ends it first).
    LecturaAgrupada lectura(*db_);
    // The lines checked are written once: normalised, and with their totals when the number
    // is good too (as the checks and then the totals' recalculation would leave them).
    std::vector<FilaContado> lineas;
    {
        CursorEspera espera;
        if (!Controlar(lineas, false)) return false;
    }
    if (c.Numero() == 0) {
        if (!GuardarLineasControladas(lineas)) return false;
        MsgExclamacion(QStringLiteral("Número de comprobante incorrecto"));
        Enfocar(QStringLiteral("Med_0"));
        return false;
    }
    // The lines go to the work table with their totals in the posting's own transaction; when
    // it is refused or cancelled they are written alone after the roll-back, before anything
    // is shown. The writing starts from them as the table would give them back.
    RecalcularTotalesLineas(lineas);
    for (FilaContado& f : lineas) f = LineaContadoComoGuardada(std::move(f));
    bool lineasEscritas = false;
    const auto escribirLineas = [&] {
        return std::exchange(lineasEscritas, true) || GuardarLineasControladas(lineas);
    };

    asientosConfirmados.clear();
    EscrituraContado r;
    for (;;) {
        EntradaContado e{c,
                         iva,
                         Hoy(),
                         gProximoAsientoSiguiente,
                         gProximoComprobanteUltimo,
                         gCodigoCampo.trimmed(),
                         asientosConfirmados,
                         &lineas,
                         &sentencias_};
        CursorEspera espera;
        const bool corrio = EscribirConReintento(*db_, [&] {
                                r = EscribirComprobanteContado(*db_, e);
                                return r.resultado == EscrituraContado::Grabado ||
                                       r.resultado == EscrituraContado::Eliminado;
                            }) != ResultadoEscritura::Cancelada;
        espera.Restaurar();
        if (!corrio) {
            escribirLineas();
            return false;
        }
        if (r.resultado == EscrituraContado::Grabado || r.resultado == EscrituraContado::Eliminado)
            break;
        if (!escribirLineas()) return false;
        if (r.resultado != EscrituraContado::ConfirmarAsiento) break;
        const long long n = ConfirmarNumeroAsiento(r.asiento);
        if (n < 0) return false;
        asientosConfirmados[r.item] = n;
    }
    if (r.resultado == EscrituraContado::Eliminado) {
        MsgInformacion(kMsgComprobanteEliminado);
        return true;
    }
    if (r.resultado != EscrituraContado::Grabado) {
        const QString texto = MensajeEscrituraContado(r, c);
        const bool critico = r.resultado == EscrituraContado::AlicuotaSinDefinir ||
                             r.resultado == EscrituraContado::SinCuentaRetencion ||
                             r.resultado == EscrituraContado::SinCuentaPercepcion ||
                             r.resultado == EscrituraContado::AsientoInexistente ||
                             r.resultado == EscrituraContado::MovimientoCambiado;
        critico ? MsgCritico(texto) : MsgExclamacion(texto);
        if (r.resultado == EscrituraContado::ComprobanteExistente)
            c.numero = NumeroReciboTexto(c.Numero() + 1);
        // The stale copy cannot be saved: the voucher as the other workstation left it.
        if (r.resultado == EscrituraContado::MovimientoCambiado) ConfirmarNumero();
        return false;
    }
    ultimoGrabadoConLineas = !r.generados.empty();
    QStringList generados;
    for (long long a : r.generados) generados << EnteroConCeros(a, 7);
    if (mostrarGenerados)
        mostrarGenerados(generados);
    else
        MostrarLista(kMsgAsientosGenerados, generados);
    if (ultimoGrabadoConLineas &&
        MsgBox(kMsgImprimirContado, Icono::Pregunta, Botones::SiNo, Respuesta::No) == Respuesta::Si)
        ImprimirComprobanteDirecto(*this);
    return true;
}

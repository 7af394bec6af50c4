#include "editor_asiento.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <QStringEncoder>
#include <string>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "basedatos.h"
#include "cabecera_asiento.h"
#include "campos_comprobante.h"
#include "cuentas_iva.h"
#include "cursorespera.h"
#include "formato.h"
#include "frmActuOcasionales.h"
#include "globales.h"
#include "mensajes.h"
#include "numeracion.h"
#include "reintento.h"
#include "rutinas.h"
#include "sello_tablas.h"
#include "sentencia.h"

namespace {

// An amount cell that holds an amount: not blank and not reading as zero.
bool TieneImporte(const QString& texto) {
    // The amount's reading drops the blanks around it itself.
    return !SinBlancosAlBorde(texto).isEmpty() && !ImporteDeTexto(texto).EsCero();
}

bool EsClaveDuplicada(const SQLite::Exception& e) {
    return e.getExtendedErrorCode() == SQLITE_CONSTRAINT_PRIMARYKEY ||
           e.getExtendedErrorCode() == SQLITE_CONSTRAINT_UNIQUE;
}

// The tables the checks read besides the entry's own: the chart, the voucher types, the VAT
// books' accounts, jurisdictions and products, suppliers and customers.
QStringList TablasReferencia() {
    return {QStringLiteral("PlanCuentas"),    QStringLiteral("TipoComp"),
            QStringLiteral("DatosIvaVentas"), QStringLiteral("DatosIvaCompras"),
            QStringLiteral("Provincias"),     QStringLiteral("IB_Alicuotas"),
            QStringLiteral("Proveedores"),    QStringLiteral("Deudores")};
}

}  // namespace

// What the checks read of the reference tables, by what they asked. A save after another
// reads from memory while none of those tables can have changed since (SelloTablas: this
// connection's own writes, any other workstation's commit, a schema change); any change
// empties it all. An entry is thus never saved against an account, type or code that is not
// what the file holds in the save's own read transaction.
struct EditorAsiento::Referencias {
    explicit Referencias(BaseDatos& db) : sello(db, TablasReferencia()) {}

    SelloTablas sello;
    std::map<QString, std::optional<CuentaEditor>> cuentas;
    std::map<QString, TipoComprobanteAsiento> tipos;
    // The book's accounts, as read (compared with the lines' by MismaClave).
    std::map<QString, std::optional<QStringList>> cuentasIva;
    std::map<QString, std::optional<QString>> provincias;
    std::map<std::pair<QString, QString>, std::optional<QString>> productos;
    std::map<QString, bool> clientesProveedores;

    // The answer for `clave`, from memory or read now by `leer`; call it inside the retry
    // rule (both the versions and `leer` read the file).
    template <class Mapa, class Lector>
    typename Mapa::mapped_type Recordado(Mapa& mapa, const typename Mapa::key_type& clave,
                                         Lector&& leer) {
        if (!sello.Vigente()) Vaciar();
        auto it = mapa.find(clave);
        if (it == mapa.end()) it = mapa.emplace(clave, leer()).first;
        return it->second;
    }
    void Vaciar() {
        cuentas.clear();
        tipos.clear();
        cuentasIva.clear();
        provincias.clear();
        productos.clear();
        clientesProveedores.clear();
    }
};

// The write of an entry through statements prepared once (SQLite prepares them again itself
// after a schema change), each value bound with its own type: numbers and amounts as integers,
// units and prices as reals, dates as text or Null, every other field as text ('' when empty).
// The texts of one run are put in UTF-8 into one buffer kept from run to run and bound from
// there without a copy (SQLite reads them at the step).
struct EditorAsiento::Escritor {
    explicit Escritor(BaseDatos& db)
        : alta(db, QStringLiteral(
                       "INSERT INTO AsiCabeza (Asiento, Pagado, Carga, Modificado, CodCampo, "
                       "Origen, Fecha, FComp, FVenc, Detalle, TComp, LComp, BComp, NComp, JProd, "
                       "JCom, Prod, Cuenta, Monto) VALUES (?1, 0, ?2, ?2, ?3, 1, ?4, ?5, ?6, ?7, "
                       "?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)")),
          cambio(db, QStringLiteral(
                         "UPDATE AsiCabeza SET CodCampo = ?3, Origen = 1, Fecha = ?4, FComp = "
                         "COALESCE(?5, FComp), FVenc = COALESCE(?6, FVenc), Detalle = ?7, TComp "
                         "= ?8, LComp = ?9, BComp = ?10, NComp = ?11, JProd = ?12, JCom = ?13, "
                         "Prod = ?14, Cuenta = ?15, Monto = ?16, Modificado = ?2 WHERE Asiento "
                         "= ?1")),
          borrarRenglones(db, QStringLiteral("DELETE FROM AsiReng WHERE Asiento = ?")),
          renglon(db, QStringLiteral("INSERT INTO AsiReng (Asiento, Fecha, FComp, FVenc, Cuenta, "
                                     "CuenDesc, Debe, Haber, unidad, PreUni, CAMP, IVA, IB) "
                                     "VALUES (?1, ?2, ?2, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, "
                                     "?11)")) {}

    // Room for texts of `unidades` UTF-16 units in all; the views Utf8 gives stay valid until
    // the next call.
    void Reservar(qsizetype unidades) {
        const size_t n = static_cast<size_t>(unidades) * 3;
        if (textos.size() < n) textos.resize(n);
        usado = 0;
    }
    std::string_view Utf8(QStringView s) {
        char* inicio = textos.data() + usado;
        char* fin = inicio;
        // ASCII (accounts, codes, dates: the usual case) is narrowed directly.
        if (std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; })) {
            for (const QChar c : s) *fin++ = static_cast<char>(c.unicode());
        } else {
            utf8.resetState();
            fin = utf8.appendToBuffer(inicio, s);
        }
        usado += static_cast<size_t>(fin - inicio);
        return {inicio, static_cast<size_t>(fin - inicio)};
    }
    // A date as text, or Null when it is not a date.
    void Fecha(SentenciaPreparada& st, int i, const QVariant& fecha) {
        if (fecha.isNull())
            st.Nulo(i);
        else
            st.Texto(i, Utf8(fecha.toString()));
    }

    SentenciaPreparada alta;
    SentenciaPreparada cambio;
    SentenciaPreparada borrarRenglones;
    SentenciaPreparada renglon;
    std::string textos;
    size_t usado = 0;
    QStringEncoder utf8{QStringEncoder::Utf8};
};

namespace {
BaseDatos& ConexionEditor(const std::shared_ptr<BaseDatos>& db) {
    if (!db) throw ErrorOperacion(0, QStringLiteral("No hay un ejercicio abierto"));
    return *db;
}
}  // namespace

EditorAsiento::EditorAsiento(std::shared_ptr<BaseDatos> db)
    : db_(std::move(db)), lectorRenglones_(ConexionEditor(db_)) {
    parametros = LeerParametrosAsientos(*db_);
    hoy = [] { return QDate::currentDate(); };
    referencias_ = std::make_unique<Referencias>(*db_);
}

EditorAsiento::~EditorAsiento() = default;

EditorAsiento::EditorAsiento() : EditorAsiento(gDbEjercicio) {}

void EditorAsiento::Enfocar(const QString& control) {
    if (enfocar) enfocar(control);
}

long long EditorAsiento::Numero() const {
    const auto n = LeerNumero(cabecera.numero);
    return n ? static_cast<long long>(*n) : 0;
}

bool EditorAsiento::LeerRenglones() {
    return ConReintento([&] { lectorRenglones_.Leer(renglones_); });
}

// ---- F2

// In this order; each refusal ends the save with its message and leaves the database as it
// was:
//  1. status image 0 (3168, information);  2. the entry date (3241), before any database
//  step;  3. status image 1 (3225);  4. reconciled lines of a changed entry (3167; not for
//  the opening entry);  5. a debit total of 0 (silent);  6. the voucher amount is recomputed;
//  7. an entry with applications whose amount changed;  8. the balance;  9. the counterparty
//  account in the lines;  10. the side of the counterparty lines;  11. VAT codes and
//  gross-income signs;  12. gross-income fields (filled, and codes that exist) and closed VAT
//  period, the lines' accounts (postable accounts of the chart), campaigns, and the occasional
//  party (asked before any write, so no lock is held while the dialog waits);
//  then, in one transaction: header, lines, occasional party, balance of the written lines,
//  counter, and the counter rebuild under "Ultimo".
bool EditorAsiento::Grabar() {
    CabeceraAsiento& cab = cabecera;
    if (cab.imagenNoGenerado) {
        MsgInformacion(kMsgNoGenerado);
        return false;
    }
    if (!ControlarFechaEjercicio()) return false;
    if (cab.imagenOtroCampo) {
        MsgExclamacion(kMsgOtroCampo);
        return false;
    }
    const long long numero = Numero();
    if (numero <= 0) {
        MsgExclamacion(kMsgNumeroNoPositivo);
        return false;
    }
    BaseDatos& db = *db_;
    // Before the read group: the watch of the reference tables is made outside transactions.
    referencias_->sello.Vigilar();
    // The checks read in one read transaction; it ends by itself before any message or
    // dialog. The write takes it over when the file's write lock is free (nothing written by
    // another workstation between the checks and the write), and else begins after it.
    LecturaAgrupada lectura(db);
    if (cab.modo == kModoModificar && EstaConciliado(db, numero) && numero != parametros.asiAper) {
        MsgExclamacion(kMsgConciliado);
        return false;
    }
    if (!LeerRenglones()) return false;
    const TotalesAsiento totales = CalcularTotales(renglones_);
    if (CeroADosDecimales(totales.debe)) return false;
    cab.monto = TextoMonto(CalcularMontoComprobante(renglones_, cab.cuenta));
    if (cab.tieneAplicaciones && ImporteDeTexto(cab.monto) != ImporteDeTexto(cab.montoAlCargar)) {
        MsgExclamacion(kMsgImputacionesMonto);
        return false;
    }
    if (!CeroADosDecimales(totales.Diferencia())) {
        MsgExclamacion(kMsgDebeBalancear);
        return false;
    }
    if (!ControlarCuentaEnRenglones()) return false;
    if (!ControlarRelacionCtaCte()) return false;
    if (!ControlarIvaIngresosBrutos()) return false;

    if (!PrepararGrabacion()) return false;
    CursorEspera espera;
    Escritura e;
    const ResultadoEscritura escrito = EscribirConReintento(db, [&] {
        e = EscribirAsiento();
        if (e.resultado != Escritura::Grabado) return false;
        // Under "Siguiente" the counter is the number saved; under "Ultimo" it is rebuilt from
        // the entries in use, this one among them.
        if (gProximoAsientoSiguiente)
            FijarContador(db, Contador::Asiento, numero);
        else
            RecalcularNumeros(db, kRecalculoAsiento, 0);
        return true;
    });
    espera.Restaurar();
    // A refusal is told by the reason EscribirAsiento found.
    return escrito != ResultadoEscritura::Cancelada && InformarEscritura(e);
}

bool EditorAsiento::InformarEscritura(const Escritura& e) {
    switch (e.resultado) {
        case Escritura::Grabado:
            return true;
        case Escritura::Duplicado:
            MsgExclamacion(MensajeNumeroDuplicado(cabecera.numero.trimmed(), e.nuevo));
            cabecera.numero = NumeroAsientoTexto(e.nuevo);
            return false;
        case Escritura::Inexistente:
            MsgCritico(kMsgAsientoInexistente);
            return false;
        case Escritura::NoBalancea:
            MsgExclamacion(MensajeNoBalancea(cabecera.numero.trimmed(), e.diferencia));
            return false;
    }
    return false;
}

bool EditorAsiento::ControlarFechaEjercicio() {
    const QDate fecha = LeerFecha(cabecera.fecha);
    if (!fecha.isValid()) {
        MsgExclamacion(kMsgFechaFueraDeEjercicio);
        Enfocar(QStringLiteral("medFecha"));
        return false;
    }
    const PeriodoEjercicio periodo =
        PeriodoEjercicio::DeParametros(parametros.ejerFecha1, parametros.ejerFecha2);
    if (!periodo.Definido()) {
        MsgExclamacion(kMsgFechasEjercicioSinDefinir);
        return false;
    }
    if (!periodo.Contiene(fecha)) {
        MsgExclamacion(kMsgFechaFueraDeEjercicio);
        return false;
    }
    return true;
}

bool EditorAsiento::ControlarCuentaEnRenglones() {
    if (!cabecera.cuentaHabilitada) return true;
    const QString cuenta = cabecera.cuenta.trimmed();
    if (!cuenta.isEmpty())
        for (const RenglonAsiento& r : renglones_)
            if (MismaClave(r.cuenta, cuenta)) return true;
    MsgExclamacion(MensajeCuentaEnRenglones(cuenta));
    return false;
}

bool EditorAsiento::ControlarRelacionCtaCte() {
    if (!cabecera.ctaCte) return true;
    TipoComprobanteAsiento tipo;
    if (!ConReintento([&] {
            tipo = referencias_->Recordado(referencias_->tipos, cabecera.tComp, [&] {
                return LeerTipoComprobante(*db_, cabecera.tComp);
            });
        }))
        return false;
    if (!tipo.existe || tipo.dh == 0) return true;
    const QString cuenta = cabecera.cuenta.trimmed();
    for (const RenglonAsiento& r : renglones_) {
        if (!MismaClave(r.cuenta, cuenta)) continue;
        const bool debe = TieneImporte(r.debe);
        const bool haber = TieneImporte(r.haber);
        if (debe && haber) {
            MsgExclamacion(kMsgEntradaNoValida);
            return false;
        }
        if (tipo.dh == 1 ? !debe : !haber) {
            MsgExclamacion(kMsgFaltaRelacionar);
            return false;
        }
    }
    return true;
}

bool EditorAsiento::ControlarIvaIngresosBrutos() {
    const QString subdiario = cabecera.subdiario.trimmed();
    if (subdiario.isEmpty()) return true;
    bool base = false;
    bool gravado = false;
    bool signoIB = false;
    for (const RenglonAsiento& r : renglones_) {
        // The VAT code is one letter in either case (only 'g' is read as "G", and so on).
        const QStringView iva = SinBlancosAlBorde(r.iva);
        const char16_t letra = iva.size() == 1 ? QChar::toUpper(iva.front().unicode()) : 0;
        if (letra == u'G' || letra == u'N' || letra == u'E' || letra == u'Z') base = true;
        if (letra == u'G' || letra == u'Y') gravado = true;
        const QStringView ib = SinBlancosAlBorde(r.ib);
        if (ib == u"+" || ib == u"-") signoIB = true;
    }
    if (cabecera.afectaIB && !signoIB) {
        MsgExclamacion(kMsgSinSignoIB);
        return false;
    }
    if (!base)
        return MsgBox(kMsgSinBaseIva, Icono::Exclamacion, Botones::AceptarCancelar,
                      Respuesta::Cancelar) == Respuesta::Aceptar;
    if (!gravado) return true;
    std::optional<QStringList> cuentasIva;
    if (!ConReintento([&] {
            CursorEspera espera;
            cuentasIva = referencias_->Recordado(referencias_->cuentasIva, subdiario, [&] {
                return LeerCuentasIvaLibro(*db_, subdiario);
            });
        }))
        return false;
    if (!cuentasIva) return true;
    // Compared as the database compares keys, in place.
    for (const RenglonAsiento& r : renglones_) {
        if (SinBlancosAlBorde(r.cuenta).isEmpty()) continue;
        for (const QString& c : *cuentasIva)
            if (MismaClave(r.cuenta, c)) return true;
    }
    MsgExclamacion(kMsgSinCuentaIva);
    return false;
}

bool EditorAsiento::ControlarIngresosBrutos() {
    if (cabecera.afectaIB) {
        const std::pair<const QString*, const char*> campos[] = {{&cabecera.jProd, "txtJProd"},
                                                                 {&cabecera.jCom, "txtJCom"},
                                                                 {&cabecera.prod, "txtProd"}};
        const QString* mensajes[] = {&kMsgFaltaJProd, &kMsgFaltaJCom, &kMsgFaltaProd};
        for (int i = 0; i < 3; ++i)
            if (SinBlancosAlBorde(*campos[i].first).isEmpty()) {
                MsgInformacion(*mensajes[i]);
                Enfocar(QString::fromLatin1(campos[i].second));
                return false;
            }
        // The codes are checked again against their tables: a code typed without Enter, or
        // removed meanwhile, is not saved.
        std::optional<QString> nombre;
        for (int i = 0; i < 3; ++i) {
            // The same jurisdiction code twice is read once (the answer stands in this save's
            // reads).
            const bool repetido = i == 1 && *campos[1].first == *campos[0].first;
            Referencias& ref = *referencias_;
            if (!repetido && !ConReintento([&] {
                    const QString& codigo = *campos[i].first;
                    nombre =
                        i < 2 ? ref.Recordado(ref.provincias, codigo,
                                              [&] { return NombreProvincia(*db_, codigo); })
                              : ref.Recordado(ref.productos, {cabecera.jProd, cabecera.prod}, [&] {
                                    return NombreProducto(*db_, cabecera.jProd, cabecera.prod);
                                });
                }))
                return false;
            if (!nombre) {
                MsgExclamacion(i < 2 ? kMsgJurisdiccionInexistente : kMsgProductoInexistente);
                Enfocar(QString::fromLatin1(campos[i].second));
                return false;
            }
        }
    }
    return !AfectaIvaCerrado();
}

bool EditorAsiento::ControlarCuentasRenglones() {
    Referencias& ref = *referencias_;
    // The lines' accounts read first, under one retry rule and hourglass (mostly from memory),
    // then checked line by line.
    std::vector<std::optional<CuentaEditor>> leidas(renglones_.size());
    {
        CursorEspera espera;
        if (!ConReintento([&] {
                for (size_t i = 0; i < renglones_.size(); ++i) {
                    const QString cuenta = renglones_[i].cuenta.trimmed();
                    if (cuenta.isEmpty()) continue;
                    leidas[i] = ref.Recordado(ref.cuentas, cuenta,
                                              [&] { return LeerCuentaEditor(*db_, cuenta); });
                }
            }))
            return false;
    }
    for (size_t i = 0; i < renglones_.size(); ++i) {
        RenglonAsiento& r = renglones_[i];
        if (SinBlancosAlBorde(r.cuenta).isEmpty()) continue;
        CuentaEditor datos;
        switch (ChequearCuentaLeida(leidas[i], datos)) {
            case CuentaChequeada::Cancelada:
                return false;
            case CuentaChequeada::Inexistente:
            case CuentaChequeada::Resumen:
                if (irARenglon) irARenglon(static_cast<int>(i));
                return false;
            case CuentaChequeada::Valida:
                break;
        }
        if (r.tipoCuenta != datos.TipoGrilla() || r.nombre.isEmpty()) {
            r.tipoCuenta = datos.TipoGrilla();
            r.nombre = datos.nombre;
            if (cambiarRenglon && !cambiarRenglon(static_cast<int>(i), r)) return false;
        }
    }
    return true;
}

bool EditorAsiento::AfectaIvaCerrado() {
    if (SinBlancosAlBorde(cabecera.subdiario).isEmpty()) return false;
    const QDate desde = FechaDeSql(parametros.cierreIva1);
    const QDate hasta = FechaDeSql(parametros.cierreIva2);
    if (!desde.isValid() || !hasta.isValid()) return false;
    for (const QString& texto : {cabecera.fechaAlCargar, cabecera.fecha}) {
        const QDate f = LeerFecha(texto);
        if (f.isValid() && f >= desde && f <= hasta) {
            MsgExclamacion(
                MensajeIvaCerrado(FormatoFecha(f), FormatoFecha(desde), FormatoFecha(hasta)));
            return true;
        }
    }
    return false;
}

QString EditorAsiento::CuentaClienteProveedor() {
    QString cuenta;
    Referencias& ref = *referencias_;
    ConReintento([&] {
        cuenta.clear();
        for (const RenglonAsiento& r : renglones_) {
            const QString c = r.cuenta.trimmed();
            if (c.isEmpty()) continue;
            if (ref.Recordado(ref.clientesProveedores, c,
                              [&] { return EsCuentaClienteProveedor(*db_, c); })) {
                cuenta = c;
                return;
            }
        }
    });
    return cuenta;
}

void EditorAsiento::GrabarOcasional() {
    db_->Ejecutar(QStringLiteral("INSERT INTO Ocasionales (Asiento, CUIT, Nombre) VALUES (?, ?, "
                                 "?) ON CONFLICT (Asiento) DO UPDATE SET CUIT = excluded.CUIT, "
                                 "Nombre = excluded.Nombre"),
                  {Numero(), gParamIntercambio2, gParamIntercambioExtra[1]});
}

long long EditorAsiento::NumeroLibre() {
    const long long nuevo = std::max(MayorAsientoEnUso(*db_), 0LL) + 1;
    if (nuevo < kAsientoAjuste) return nuevo;
    // Every number up to the reserved ones is taken at the top: the lowest free one.
    const QVariant v = db_->Valor(
        QStringLiteral("SELECT MIN(a.Asiento) + 1 FROM AsiCabeza a WHERE a.Asiento > 0 AND "
                       "a.Asiento + 1 < ? AND NOT EXISTS (SELECT 1 FROM AsiCabeza b WHERE "
                       "b.Asiento = a.Asiento + 1)"),
        {kAsientoAjuste});
    return v.isValid() && !v.isNull() ? v.toLongLong() : 0;
}

bool EditorAsiento::PrepararGrabacion() {
    CabeceraAsiento& cab = cabecera;
    grabarOcasional_ = false;
    if (!ControlarIngresosBrutos()) return false;
    if (!ControlarCuentasRenglones()) return false;
    for (const RenglonAsiento& r : renglones_)
        if (SinBlancosAlBorde(r.tipoCuenta) == u"5" && !EsNumerico(r.camp)) {
            MsgExclamacion(MensajeCampania(r.cuenta));
            Enfocar(QStringLiteral("grdGrilla"));
            return false;
        }
    if (!SinBlancosAlBorde(cab.subdiario).isEmpty() && CuentaClienteProveedor().isEmpty()) {
        gParamIntercambio = cab.numero;
        gParamIntercambio2.clear();
        gParamIntercambioExtra[1].clear();
        gParamIntercambioExtra[2].clear();
        CerrarLecturasAgrupadas();
        if (mostrarOcasionales) {
            mostrarOcasionales();
        } else {
            frmActuOcasionales dialogo(ventana, db_);
            dialogo.exec();
        }
        if (gParamIntercambio.isEmpty() && gParamIntercambio2.isEmpty() &&
            gParamIntercambioExtra[1].isEmpty())
            return false;
        grabarOcasional_ = true;
    }
    return true;
}

EditorAsiento::Escritura EditorAsiento::EscribirAsiento() {
    CabeceraAsiento& cab = cabecera;
    BaseDatos& db = *db_;
    const long long numero = Numero();
    const QDate fecha = LeerFecha(cab.fecha);
    if (numero <= 0 || !fecha.isValid())
        throw ErrorOperacion(0, QStringLiteral("Número o fecha de asiento no válidos"));
    const QVariant fechaSql = FechaSql(fecha);
    const QVariant hoySql = FechaSql(hoy());
    const QVariant fComp = FechaSql(LeerFecha(cab.fComp));
    const QVariant fVenc = FechaSql(LeerFecha(cab.fVenc));
    const long long bComp = static_cast<long long>(Val(cab.bComp.trimmed()));
    const long long nComp = static_cast<long long>(Val(cab.nComp.trimmed()));
    const auto monto = LeerImporte(cab.monto);
    const long long montoDb = monto ? monto->Diezmilesimos() : 0;
    if (!escritor_) escritor_ = std::make_unique<Escritor>(db);
    Escritor& w = *escritor_;

    Escritura e;
    if (cab.modo != kModoAgregar &&
        !db.Valor(QStringLiteral("SELECT 1 FROM AsiCabeza WHERE Asiento = ?"), {numero})
             .isValid()) {
        e.resultado = Escritura::Inexistente;
        return e;
    }
    // A new entry gets its header; a changed one keeps Pagado and Carga, and a voucher or due
    // date left empty keeps the stored one.
    SentenciaPreparada& cabeza = cab.modo == kModoAgregar ? w.alta : w.cambio;
    const QStringView textos[] = {SinBlancosAlBorde(gCodigoCampo), cab.detalle,
                                  SinBlancosAlBorde(cab.tComp),    SinBlancosAlBorde(cab.lComp),
                                  SinBlancosAlBorde(cab.jProd),    SinBlancosAlBorde(cab.jCom),
                                  SinBlancosAlBorde(cab.prod),     SinBlancosAlBorde(cab.cuenta)};
    qsizetype largo = 4 * 16;  // the four dates
    for (const QStringView t : textos) largo += t.size();
    w.Reservar(largo);
    cabeza.Entero(1, numero);
    w.Fecha(cabeza, 2, hoySql);
    cabeza.Texto(3, w.Utf8(textos[0]));
    w.Fecha(cabeza, 4, fechaSql);
    w.Fecha(cabeza, 5, fComp);
    w.Fecha(cabeza, 6, fVenc);
    cabeza.Texto(7, w.Utf8(textos[1]));
    cabeza.Texto(8, w.Utf8(textos[2]));
    cabeza.Texto(9, w.Utf8(textos[3]));
    cabeza.Entero(10, bComp);
    cabeza.Entero(11, nComp);
    for (int i = 4; i < 8; ++i) cabeza.Texto(8 + i, w.Utf8(textos[i]));
    cabeza.Entero(16, montoDb);
    try {
        cabeza.Ejecutar();
    } catch (const SQLite::Exception& ex) {
        if (cab.modo != kModoAgregar || !EsClaveDuplicada(ex)) throw;
        e.resultado = Escritura::Duplicado;
        e.nuevo = NumeroLibre();
        return e;
    }

    // Lines with an account, in grid order; a changed entry is written anew.
    w.borrarRenglones.Entero(1, numero);
    w.borrarRenglones.Ejecutar();
    Importe totalDebe;
    Importe totalHaber;
    SentenciaPreparada& renglon = w.renglon;
    renglon.Entero(1, numero);
    const bool apertura = numero == parametros.asiAper;
    for (const RenglonAsiento& r : renglones_) {
        const QStringView cuenta = SinBlancosAlBorde(r.cuenta);
        if (cuenta.isEmpty()) continue;
        const Importe debe = ImporteDeTexto(r.debe);
        const Importe haber = ImporteDeTexto(r.haber);
        const QString iva = r.iva.toUpper();
        const QStringView cuenDesc = apertura ? QStringView(kDetalleApertura) : r.cuenDesc;
        w.Reservar(16 + cuenta.size() + cuenDesc.size() + r.camp.size() + iva.size() + r.ib.size());
        w.Fecha(renglon, 2, fechaSql);
        renglon.Texto(3, w.Utf8(cuenta));
        renglon.Texto(4, w.Utf8(cuenDesc));
        renglon.Entero(5, debe.Diezmilesimos());
        renglon.Entero(6, haber.Diezmilesimos());
        renglon.Real(7, LeerNumero(r.unidad).value_or(0.0));
        renglon.Real(8, LeerNumero(r.preUni).value_or(0.0));
        renglon.Texto(9, w.Utf8(r.camp));
        renglon.Texto(10, w.Utf8(iva));
        renglon.Texto(11, w.Utf8(r.ib));
        renglon.Ejecutar();
        totalDebe += debe;
        totalHaber += haber;
    }

    // The occasional party taken before the transaction began.
    if (grabarOcasional_) GrabarOcasional();

    if (totalDebe != totalHaber) {
        e.resultado = Escritura::NoBalancea;
        e.diferencia = totalDebe - totalHaber;
        return e;
    }
    return e;
}

// ---- F3

// Nothing happens for an entry that is not stored (lines without a header count as stored).
// Then, in this order: status image 0
// (3168), reconciled lines (3167), the entry date (3241), the closed VAT period, applications
// to or from the entry (their rows would be left naming an entry that no longer exists), the
// question (3172, No preselected); the header is deleted (the cascade takes the rest) and,
// under "Siguiente", the counter moves on, both in one transaction.
bool EditorAsiento::Borrar() {
    CabeceraAsiento& cab = cabecera;
    BaseDatos& db = *db_;
    const long long numero = Numero();
    if (numero <= 0) return false;
    // A stored entry; in mode "Agregar", only lines without a header (taken over from an older
    // system), never a header another workstation wrote meanwhile under a new number.
    bool grabado = false;
    bool conCabecera = false;
    if (!ConReintento([&] {
            grabado = AsientoGrabado(db, numero);
            conCabecera =
                db.Valor(QStringLiteral("SELECT 1 FROM AsiCabeza WHERE Asiento = ?"), {numero})
                    .isValid();
        }))
        return false;
    if (!grabado || (cab.modo != kModoModificar && conCabecera)) return false;

    if (cab.imagenNoGenerado) {
        MsgInformacion(kMsgNoGenerado);
        return false;
    }
    if (EstaConciliado(db, numero)) {
        MsgExclamacion(kMsgConciliado);
        return false;
    }
    if (!ControlarFechaEjercicio()) return false;
    if (AfectaIvaCerrado()) return false;
    std::vector<AplicacionAsiento> aplicaciones;
    if (!ConReintento([&] { aplicaciones = AplicacionesDelAsiento(db, numero); })) return false;
    if (!aplicaciones.empty()) {
        MsgExclamacion(kMsgImputacionesBorrar);
        return false;
    }
    if (!MsgPreguntaSi(kMsgBorrarAsiento, true)) return false;

    CursorEspera espera;
    return EscribirConReintento(db, [&](Transaccion& t) {
               BorrarAsiento(t, numero);
               if (gProximoAsientoSiguiente) RecalcularNumeros(db, kRecalculoAsiento, 0);
               return true;
           }) == ResultadoEscritura::Confirmada;
}

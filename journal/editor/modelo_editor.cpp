#include "modelo_editor.h"

#include "basedatos.h"
#include "carga_asiento.h"
#include "cursorespera.h"
#include "frmActuAsientos.h"
#include "grilla_asiento.h"
#include "mensajes.h"
#include "reintento.h"

#include <QLineEdit>

std::vector<RenglonAsiento> LeerModeloEditor(BaseDatos& db, const QString& tipo) {
    std::vector<RenglonAsiento> lineas;
    Consulta q = db.Preparar(QStringLiteral("SELECT Cuenta, DH FROM Modelos WHERE trim(Codigo) = "
                                            "? COLLATE NOCASE ORDER BY rowid"),
                             {tipo.trimmed()});
    while (q.Siguiente()) {
        RenglonAsiento r;
        r.cuenta = q.Texto(0);
        r.dh = q.EsNulo(1) || q.Entero(1) == 0 ? QStringLiteral("D") : QStringLiteral("H");
        lineas.push_back(r);
    }
    return lineas;
}

// The template replaces the lines of the grid; lines already typed are replaced only when the
// user agrees. A type without template rows leaves the grid as it is (one empty line when it
// has none).
void frmActuAsientos::CargarModelo() {
    if (!editor_) return;
    std::vector<RenglonAsiento> lineas;
    {
        CursorEspera espera;
        if (!ConReintento([&] { lineas = LeerModeloEditor(*db_, txtTComp->text()); })) return;
    }
    if (!lineas.empty()) {
        if (grdGrilla->TieneRenglonesEscritos() && !MsgPreguntaSi(kMsgReemplazarRenglones, true))
            return;
        CursorEspera espera;
        ConReintento([&] {
            Transaccion t(*db_, TipoTransaccion::Trabajo);
            VaciarAsieTmp(*db_);
            for (const RenglonAsiento& r : lineas) AgregarRenglonAsieTmp(*db_, r);
            t.Confirmar();
        });
    } else if (grdGrilla->CantidadRenglones() == 0) {
        ConReintento([&] { AgregarRenglonAsieTmp(*db_, RenglonVacio()); });
    }
    grdGrilla->Refrescar();
}

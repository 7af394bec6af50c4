#pragma once
// A report ready to be laid out: its template bound to the columns of its data table, the
// values of its named formulas, its selection and its paper.

#include <QString>
#include <QVariant>
#include <array>
#include <memory>
#include <vector>

#include "reporte_datos.h"
#include "reporte_modelo.h"
#include "reporte_plantilla.h"

// One aggregate of the template (a "suma", "cuenta", "primero" or "ultimo" element).
struct DefinicionAcumulador {
    TipoElemento funcion = TipoElemento::Suma;
    int indice = -1;  // column; -1 counts rows
    Ambito ambito = Ambito::Informe;
    int grupo = 0;
};

class Informe {
  public:
    // Reads the template (found without regard to case) and opens its table in the data file:
    // `tabla` or, when empty, the one the template names. With `fijarDatos` the rows are copied
    // now, so later changes to the table do not reach the report. Throws ErrorInforme.
    static std::shared_ptr<Informe> Abrir(const QString& rutaPlantilla, const QString& archivoDatos,
                                          const QString& tabla = {}, bool fijarDatos = false);
    static std::shared_ptr<Informe> Crear(Plantilla plantilla, std::shared_ptr<FuenteDatos> datos,
                                          bool fijarDatos = false);

    // A formula element "Nombre = valor": a text between single quotes (a doubled quote inside
    // stands for one), or a number. An empty element or an empty value gives nothing (the
    // template's text stays); a name the template lacks is ignored (false). A value that is
    // neither throws ErrorInforme.
    bool AplicarFormula(const QString& elemento);
    template <size_t N>
    void AplicarFormulas(const std::array<QString, N>& elementos) {
        for (const QString& f : elementos) AplicarFormula(f);
    }
    QVariant Formula(const QString& nombre) const;

    // Replaces the template's selection; an empty text reports every row.
    void FijarSeleccion(const QString& expresion);
    void FijarOrientacion(bool apaisado) { apaisado_ = apaisado; }
    bool Apaisado() const { return apaisado_; }
    void FijarPapel(QPageSize::PageSizeId papel) { papel_ = papel; }
    QPageSize::PageSizeId Papel() const { return papel_; }

    const Plantilla& plantilla() const { return p_; }
    FuenteDatos& Datos() { return *datos_; }
    const std::vector<DefinicionAcumulador>& Acumuladores() const { return acumuladores_; }
    bool Selecciona(const FilaDatos& fila) const;
    int NumeroInicial() const;

    long long TotalRegistros() { return datos_->TotalFilas(); }
    // True when at least one row passes the selection.
    bool TieneFilas();

    Maquetacion MaquetacionGrafica() const { return Maquetacion::Grafica(p_, papel_, apaisado_); }
    Maquetacion MaquetacionTexto() const { return Maquetacion::Texto(p_); }
    // The template's file name (without its folder).
    QString NombrePlantilla() const;

  private:
    Informe() = default;
    void Vincular(bool fijarDatos);
    int Columna(const QString& nombre, const QString& alterno, int linea);

    Plantilla p_;
    std::shared_ptr<FuenteDatos> datos_;
    std::vector<QVariant> formulas_;  // parallel to p_.formulas
    std::vector<DefinicionAcumulador> acumuladores_;
    std::optional<Expresion> seleccion_;
    bool apaisado_ = false;
    QPageSize::PageSizeId papel_ = QPageSize::A4;
};

// "Nombre = 'valor'" with every single quote of the value doubled: how a window hands a text
// to a report formula.
QString FormulaTexto(const QString& nombre, const QString& valor);
// "Nombre = 12.5": a number.
QString FormulaNumero(const QString& nombre, double valor);

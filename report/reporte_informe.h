#pragma once
// A report ready to be laid out: its template bound to the columns of its data tables (the
// main one and those of its further data blocks), the values of its named formulas, its
// selection, its paper, and the window's producer of rows when the main table is still being
// written.

#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "reporte_datos.h"
#include "reporte_modelo.h"
#include "reporte_plantilla.h"

// One aggregate of the template (a "suma", "cuenta", "primero" or "ultimo" element).
struct DefinicionAcumulador {
    TipoElemento funcion = TipoElemento::Suma;
    int parte = 0;
    int indice = -1;  // column; -1 counts rows
    QString columna;  // as the template names it, for messages
    bool importe = false;
    Ambito ambito = Ambito::Informe;
    int grupo = 0;
};

class Informe {
  public:
    // Reads the template (found without regard to case) and opens its tables in the data
    // file: the main one is `tabla` or, when empty, the one the template names. With
    // `fijarDatos` the file is copied now (FijarDatos), so later changes to the work tables do
    // not reach the report. Throws ErrorInforme.
    static std::shared_ptr<Informe> Abrir(const QString& rutaPlantilla, const QString& archivoDatos,
                                          const QString& tabla = {}, bool fijarDatos = false);
    static std::shared_ptr<Informe> Crear(Plantilla plantilla, std::shared_ptr<ArchivoDatos> datos,
                                          const QString& tabla = {}, bool fijarDatos = false);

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
    const std::vector<QVariant>& Formulas() const { return formulas_; }

    // Replaces the main report's selection; an empty text reports every row.
    void FijarSeleccion(const QString& expresion);
    void FijarOrientacion(bool apaisado) { apaisado_ = apaisado; }
    bool Apaisado() const { return apaisado_; }
    void FijarPapel(QPageSize::PageSizeId papel) { papel_ = papel; }
    QPageSize::PageSizeId Papel() const { return papel_; }

    // The main table is still being written: `siguienteBloque` writes (and commits) the next
    // block of its rows and returns false once the table is complete. The engine calls it
    // whenever it needs rows past the ones written, so the first page is laid out after the
    // first block; outputs that need the whole report call it to the end.
    void FijarProductor(std::function<bool()> siguienteBloque);
    bool DatosCompletos() const { return !productor_ || completo_; }
    // Runs the producer to its end.
    void CompletarDatos();
    // Copies the tables the report reads into a private file now or, while the producer has
    // blocks to write, once it has written the last.
    void FijarDatos();
    // The tables of the data file the report reads (one per part).
    QStringList TablasLeidas() const;
    // The data file read (or, once FijarDatos has copied it, its copy).
    const ArchivoDatos& Archivo() const { return *archivo_; }

    const Plantilla& plantilla() const { return p_; }
    int Partes() const { return static_cast<int>(datos_.size()); }
    FuenteDatos& Datos(int parte = 0) { return *datos_[parte]; }
    const std::vector<DefinicionAcumulador>& Acumuladores() const { return acumuladores_; }
    bool Selecciona(int parte, const FilaDatos& fila) const;
    // One flag per column the part reads (FuenteDatos::Usar's order): the column is only
    // printed by `campo` elements that are not money, so the plain text may read its texts
    // as bytes (FuenteDatos::Leer).
    std::vector<bool> ColumnasSoloTexto(int parte) const;
    // The rows of a part after `despuesDe`, in written order (pulling the producer for the
    // main part); empty at the end. `enBloque`, `comoTexto` and `seguir` as FuenteDatos::Leer
    // takes them.
    std::vector<FilaPtr> Leer(int parte, long long despuesDe, int maximo, bool enBloque = false,
                              const std::vector<bool>* comoTexto = nullptr, bool seguir = false);

    // The number of the first page; nothing when pages are not numbered (a first number
    // below 1, as a book's DesdeHoja of -1 gives).
    std::optional<int> NumeroInicial() const;

    // Rows of the main table (the producer is run to its end first).
    long long TotalRegistros();
    // True when some row of some part passes its selection.
    bool TieneFilas();
    // The printer and file outputs have nothing to print: no row anywhere and the main report
    // does not print when empty.
    bool SinContenido() { return !p_.Principal().imprimirVacio && !TieneFilas(); }

    Maquetacion MaquetacionGrafica() const { return Maquetacion::Grafica(p_, papel_, apaisado_); }
    Maquetacion MaquetacionTexto() const { return Maquetacion::Texto(p_); }
    // The template's file name (without its folder).
    QString NombrePlantilla() const;
    const QString& NombreParaMensajes() const { return nombre_; }

  private:
    struct CalculoVinculado {
        Expresion expresion;
        bool importe = false;
        QString nombre;
        int linea = 0;  // of the template file
    };

    Informe() = default;
    void Vincular(int parte, const QString& tabla);
    // `comoValor`: something other than a plain `campo` element reads it (see
    // ColumnasSoloTexto).
    int Resolver(int parte, const QString& nombre, int limiteCalculos, bool comoValor = true);
    int Columna(int parte, const QString& nombre, const QString& alterno, int linea,
                bool comoValor = true);
    void Calcular(int parte, FilaDatos& f) const;
    ContextoExpresion Contexto(const FilaDatos* fila) const;

    Plantilla p_;
    QString nombre_;
    std::shared_ptr<ArchivoDatos> archivo_;
    std::vector<std::shared_ptr<FuenteDatos>> datos_;      // per part
    std::vector<std::vector<CalculoVinculado>> calculos_;  // per part, by slot
    std::vector<std::vector<bool>> leidasComoValor_;       // per part, by slot
    std::vector<QVariant> formulas_;                       // parallel to p_.formulas
    std::vector<DefinicionAcumulador> acumuladores_;
    std::optional<Expresion> seleccion_;  // of the main report
    bool apaisado_ = false;
    QPageSize::PageSizeId papel_ = QPageSize::A4;
    std::function<bool()> productor_;
    bool completo_ = false;
    bool fijarAlCompletar_ = false;
};

// "Nombre = 'valor'" with every single quote of the value doubled: how a window hands a text
// to a report formula.
QString FormulaTexto(const QString& nombre, const QString& valor);
// "Nombre = 12.5": a number.
QString FormulaNumero(const QString& nombre, double valor);

// Build check: no two definitions of a type (struct, class, union, enum) or of an inline
// variable (an `inline const` / `inline constexpr` constant) share a qualified name within one
// program. The linker keeps one of two same-named inline constants and one set of the member
// functions of two same-named types without a word (a One Definition Rule violation): the
// program then shows one subsystem's text in another's window, or runs one layout's
// destructor on the other's object.
//
// Usage: nombres_unicos <source root> <library folder>...
// The libraries make one program. Each tests/<folder> is checked together with the libraries
// and tests/support; each bench/bench_*.cpp with the libraries and the rest of bench/. Only
// names at namespace scope outside anonymous namespaces count. Prints every clash as
// "file: error: ..." and exits with 1 when there is one.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The text without comments, string and character literals (raw strings included) and
// preprocessor lines: what is left are the declarations.
std::string Limpiar(const std::string& t) {
    std::string r;
    r.reserve(t.size());
    size_t i = 0;
    bool inicioLinea = true;
    while (i < t.size()) {
        const char c = t[i];
        if (inicioLinea && c == '#') {
            // A directive, with its continued lines.
            while (i < t.size() && t[i] != '\n') {
                if (t[i] == '\\' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
                ++i;
            }
            continue;
        }
        if (c == '\n') {
            inicioLinea = true;
            r += c;
            ++i;
            continue;
        }
        if (!std::isspace(static_cast<unsigned char>(c))) inicioLinea = false;
        if (c == '/' && i + 1 < t.size() && t[i + 1] == '/') {
            while (i < t.size() && t[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < t.size() && t[i + 1] == '*') {
            const size_t fin = t.find("*/", i + 2);
            i = fin == std::string::npos ? t.size() : fin + 2;
            r += ' ';
            continue;
        }
        if (c == 'R' && i + 1 < t.size() && t[i + 1] == '"' &&
            (i == 0 || !(std::isalnum(static_cast<unsigned char>(t[i - 1])) || t[i - 1] == '_'))) {
            const size_t abre = t.find('(', i + 2);
            if (abre != std::string::npos) {
                const std::string cierre = ")" + t.substr(i + 2, abre - i - 2) + "\"";
                const size_t fin = t.find(cierre, abre);
                i = fin == std::string::npos ? t.size() : fin + cierre.size();
                r += "\"\"";
                continue;
            }
        }
        if (c == '"' || c == '\'') {
            // A digit separator (1'000) is not a character literal.
            if (c == '\'' && i > 0 && std::isxdigit(static_cast<unsigned char>(t[i - 1]))) {
                ++i;
                continue;
            }
            ++i;
            while (i < t.size() && t[i] != c && t[i] != '\n') i += t[i] == '\\' ? 2 : 1;
            ++i;
            r += c;
            r += c;
            continue;
        }
        r += c;
        ++i;
    }
    return r;
}

std::vector<std::string> Fichas(const std::string& t) {
    std::vector<std::string> f;
    size_t i = 0;
    while (i < t.size()) {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        if (std::isspace(c)) {
            ++i;
        } else if (std::isalpha(c) || c == '_') {
            size_t j = i;
            while (j < t.size() &&
                   (std::isalnum(static_cast<unsigned char>(t[j])) || t[j] == '_'))
                ++j;
            f.push_back(t.substr(i, j - i));
            i = j;
        } else if (c == ':' && i + 1 < t.size() && t[i + 1] == ':') {
            f.push_back("::");
            i += 2;
        } else {
            f.push_back(std::string(1, t[i]));
            ++i;
        }
    }
    return f;
}

bool EsNombre(const std::string& s) {
    return !s.empty() && (std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_');
}

struct Definicion {
    std::string clase;  // "tipo" or "constante inline"
    std::string nombre;
};

// The definitions at namespace scope of one file.
std::vector<Definicion> Definiciones(const std::string& texto) {
    enum class Ambito { Espacio, EspacioAnonimo, Otro };
    std::vector<std::pair<Ambito, std::string>> pila;
    std::vector<Definicion> r;
    std::vector<std::string> sentencia;
    const auto enEspacio = [&] {
        return std::all_of(pila.begin(), pila.end(),
                           [](const auto& a) { return a.first == Ambito::Espacio; });
    };
    const auto calificado = [&](const std::string& nombre) {
        std::string q;
        for (const auto& a : pila) q += a.second + "::";
        return q + nombre;
    };
    const auto contiene = [&](const char* f) {
        return std::find(sentencia.begin(), sentencia.end(), f) != sentencia.end();
    };
    // An inline variable: `inline` and `const` or `constexpr` before its name, which comes
    // before the first `=`, `{` or `[`; no parenthesis before it (that is a function).
    const auto variable = [&]() -> std::string {
        if (!contiene("inline") || !(contiene("const") || contiene("constexpr"))) return {};
        std::string ultimo;
        for (const std::string& f : sentencia) {
            if (f == "(") return {};
            if (f == "=" || f == "{" || f == "[") return ultimo;
            if (EsNombre(f)) ultimo = f;
        }
        return ultimo;
    };
    for (const std::string& f : Fichas(Limpiar(texto))) {
        if (f == "{") {
            Ambito nuevo = Ambito::Otro;
            std::string nombre;
            if (!sentencia.empty() && sentencia[0] == "namespace") {
                nuevo = Ambito::Espacio;
                for (size_t k = 1; k < sentencia.size(); ++k)
                    if (EsNombre(sentencia[k]) || sentencia[k] == "::") nombre += sentencia[k];
                if (nombre.empty()) nuevo = Ambito::EspacioAnonimo;
            } else if (sentencia.size() >= 2 && sentencia[0] == "extern" && sentencia[1] == "\"") {
                nuevo = Ambito::Espacio;  // a linkage block
            } else if (enEspacio()) {
                bool tipo = false;
                // A template's parameter list (template <class T> ...) names no type here.
                size_t desde = 0;
                if (!sentencia.empty() && sentencia[0] == "template") {
                    int nivel = 0;
                    for (size_t k = 1; k < sentencia.size(); ++k) {
                        if (sentencia[k] == "<") ++nivel;
                        if (sentencia[k] == ">" && --nivel == 0) {
                            desde = k + 1;
                            break;
                        }
                    }
                }
                // struct/class/union/enum [class|struct] Name [final] [: bases] {
                for (size_t k = desde; k < sentencia.size() && !contiene("=") && !contiene("(");
                     ++k) {
                    const std::string& s = sentencia[k];
                    if (s != "struct" && s != "class" && s != "union" && s != "enum") continue;
                    tipo = true;
                    size_t n = k + 1;
                    if (s == "enum" && n < sentencia.size() &&
                        (sentencia[n] == "class" || sentencia[n] == "struct"))
                        ++n;
                    // A member's definition (A::B) or a specialization (A<T>) is no new name.
                    const std::string sigue = n + 1 < sentencia.size() ? sentencia[n + 1] : "";
                    if (n < sentencia.size() && EsNombre(sentencia[n]) && sigue != "::" &&
                        sigue != "<")
                        r.push_back({"tipo", calificado(sentencia[n])});
                    break;
                }
                if (!tipo)
                    if (const std::string v = variable(); !v.empty())
                        r.push_back({"constante inline", calificado(v)});
            }
            pila.emplace_back(nuevo, nombre);
            sentencia.clear();
        } else if (f == "}") {
            if (!pila.empty()) pila.pop_back();
            sentencia.clear();
        } else if (f == ";") {
            if (enEspacio())
                if (const std::string v = variable(); !v.empty())
                    r.push_back({"constante inline", calificado(v)});
            sentencia.clear();
        } else if (pila.empty() || pila.back().first != Ambito::Otro) {
            sentencia.push_back(f);
        }
    }
    return r;
}

std::vector<fs::path> Fuentes(const fs::path& carpeta) {
    std::vector<fs::path> r;
    if (!fs::is_directory(carpeta)) return r;
    for (const auto& e : fs::recursive_directory_iterator(carpeta)) {
        const std::string ext = e.path().extension().string();
        if (e.is_regular_file() && (ext == ".h" || ext == ".cpp")) r.push_back(e.path());
    }
    std::sort(r.begin(), r.end());
    return r;
}

std::map<fs::path, std::vector<Definicion>> gLeidas;

const std::vector<Definicion>& DefinicionesDe(const fs::path& p) {
    auto it = gLeidas.find(p);
    if (it != gLeidas.end()) return it->second;
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return gLeidas.emplace(p, Definiciones(s.str())).first->second;
}

// Reports the names defined in more than one file of the program; answers how many.
int Revisar(const std::string& programa, const std::vector<fs::path>& archivos,
            std::set<std::string>& avisadas) {
    std::map<std::pair<std::string, std::string>, std::set<fs::path>> donde;
    for (const fs::path& p : archivos)
        for (const Definicion& d : DefinicionesDe(p)) donde[{d.clase, d.nombre}].insert(p);
    int choques = 0;
    for (const auto& [clave, lugares] : donde) {
        if (lugares.size() < 2) continue;
        ++choques;
        std::string lista;
        for (const fs::path& p : lugares) lista += "\n    " + p.string();
        const std::string aviso = clave.first + " " + clave.second + lista;
        if (!avisadas.insert(aviso).second) continue;
        std::cerr << lugares.begin()->string() << ": error: " << clave.first << " '"
                  << clave.second << "' se define en más de un archivo de " << programa
                  << " (One Definition Rule):" << lista << "\n";
    }
    return choques;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "uso: nombres_unicos <raíz> <carpeta de biblioteca>...\n";
        return 2;
    }
    const fs::path raiz = argv[1];
    std::vector<fs::path> bibliotecas;
    for (int i = 2; i < argc; ++i) {
        const auto f = Fuentes(raiz / argv[i]);
        bibliotecas.insert(bibliotecas.end(), f.begin(), f.end());
    }
    std::set<std::string> avisadas;
    int choques = Revisar("las bibliotecas", bibliotecas, avisadas);

    const auto apoyo = Fuentes(raiz / "tests" / "support");
    if (fs::is_directory(raiz / "tests"))
        for (const auto& e : fs::directory_iterator(raiz / "tests")) {
            if (!e.is_directory() || e.path().filename() == "support") continue;
            std::vector<fs::path> archivos = bibliotecas;
            archivos.insert(archivos.end(), apoyo.begin(), apoyo.end());
            const auto propios = Fuentes(e.path());
            archivos.insert(archivos.end(), propios.begin(), propios.end());
            choques += Revisar("tests/" + e.path().filename().string(), archivos, avisadas);
        }

    std::vector<fs::path> comunes, programas;
    for (const fs::path& p : Fuentes(raiz / "bench"))
        (p.filename().string().rfind("bench_", 0) == 0 ? programas : comunes).push_back(p);
    for (const fs::path& p : programas) {
        std::vector<fs::path> archivos = bibliotecas;
        archivos.insert(archivos.end(), comunes.begin(), comunes.end());
        archivos.push_back(p);
        choques += Revisar(p.filename().string(), archivos, avisadas);
    }
    return choques == 0 ? 0 : 1;
}

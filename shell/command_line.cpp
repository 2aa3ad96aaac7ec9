#include "shell/command_line.h"

namespace shell {

namespace {

LongOption longOptionOf(const std::string& argument) {
    if (argument == "--help") return LongOption::help;
    if (argument == "--version") return LongOption::version;
    if (argument == "--print") return LongOption::print;
    if (argument == "--agenda") return LongOption::agenda;
    return LongOption::none;
}

// An option of the program begins with "/" or "-", or is a single letter (a bare "B" is
// /B); a date begins with a digit, and any other text is read as a date too, so that it
// is refused as one.
bool looksLikeOption(const std::string& argument) {
    if (argument.empty()) return false;
    if (argument[0] == '/' || argument[0] == '-') return true;
    return argument.size() == 1 && !(argument[0] >= '0' && argument[0] <= '9');
}

}  // namespace

LongRequest findLongOption(const std::vector<std::string>& arguments) {
    LongRequest request;
    std::size_t at = 0;
    while (at < arguments.size() && longOptionOf(arguments[at]) == LongOption::none) ++at;
    if (at == arguments.size()) return request;
    request.option = longOptionOf(arguments[at]);
    const bool takesDates = request.option == LongOption::print || request.option == LongOption::agenda;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i == at) continue;
        const std::string& argument = arguments[i];
        if (!takesDates || i < at || looksLikeOption(argument)) {
            request.options.push_back(argument);
        } else if (request.dates.size() < rangeDates) {
            request.dates.push_back(argument);
        } else {
            request.tooMany = true;
        }
    }
    return request;
}

std::string versionText() { return "Tavra, verze 1.1\n"; }

std::string helpText() {
    return "Tavra - prohlížecí program denních textů a diář, verze 1.1\n"
           "\n"
           "Použití: tavra [volby]\n"
           "         tavra --print [od [do]]   texty a diář dnů jako prostý text\n"
           "         tavra --agenda [od [do]]  záznamy diáře dnů, řádek za záznam\n"
           "         tavra --help | --version\n"
           "\n"
           "Volby (lomítko smí chybět, každá nejvýš jednou):\n"
           "  /?     začít informační stránkou\n"
           "  /A     při přihlášení: dnes už spuštěno, hned skončit (kód 65)\n"
           "  /B     bez pípání\n"
           "  /Cx    kódování obrazovky a klávesnice: K L W I 8 M S A\n"
           "  /Dsoubor  jiný soubor diáře\n"
           "  /F     vlastní písmo programu\n"
           "  /Vx    preferovaná verze textů, písmeno A až Z\n"
           "\n"
           "Proměnná prostředí CZ: písmeno kódování konzole, s \"!\" má přednost.\n"
           "\n"
           "Klávesy: šipky o den, Ctrl+šipky o týden, PageUp/PageDown o měsíc,\n"
           "Ctrl+PageUp/PageDown o rok, Home/End začátek a konec měsíce, Ctrl+Home/End\n"
           "roku, mezerník texty/diář, Tab verze textů, F1 nápověda, F2 přejdi na datum,\n"
           "Insert nový záznam, F4 oprava záznamu, F3 hledání, Esc dnešek, Enter konec.\n"
           "\n"
           "Soubory: roční data TAVRArr[V].TVD se hledají v adresáři programu,\n"
           "v $XDG_DATA_HOME/tavra (~/.local/share/tavra), v $XDG_DATA_DIRS/tavra\n"
           "(/usr/local/share/tavra, /usr/share/tavra) a v sample-data vedle programu.\n"
           "Diář je DIAR.TXT vedle programu, je-li tam, jinak v $XDG_DATA_HOME/tavra.\n"
           "Více v manuálové stránce tavra(1).\n";
}

common::EncodingId localeEncoding(std::string_view codeset) {
    platform::terminal::Charset charset = platform::terminal::Charset::utf8;
    if (!platform::terminal::charsetOfCodeset(codeset, charset)) return common::noEncoding;
    switch (charset) {
        case platform::terminal::Charset::iso88592: return common::encodingIso8859_2;
        case platform::terminal::Charset::cp1250: return common::encodingWindows1250;
        case platform::terminal::Charset::utf8: break;
    }
    return common::noEncoding;
}

platform::terminal::Charset localeCharset(common::EncodingId localeSet) {
    if (localeSet == common::encodingIso8859_2) return platform::terminal::Charset::iso88592;
    if (localeSet == common::encodingWindows1250) return platform::terminal::Charset::cp1250;
    return platform::terminal::Charset::utf8;
}

std::string inLocaleCharset(std::string_view utf8, common::EncodingId localeSet) {
    return platform::terminal::fromUtf8(utf8, localeCharset(localeSet));
}

}  // namespace shell

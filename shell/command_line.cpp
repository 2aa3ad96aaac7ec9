#include "shell/command_line.h"

namespace shell {

LongRequest findLongOption(const std::vector<std::string>& arguments) {
    LongRequest request;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help") request.option = LongOption::help;
        else if (argument == "--version") request.option = LongOption::version;
        else if (argument == "--print") {
            request.option = LongOption::print;
            if (i + 1 < arguments.size()) request.dateText = arguments[i + 1];
            request.tooMany = i + 2 < arguments.size();
        } else continue;
        return request;
    }
    return request;
}

std::string versionText() { return "Tavra, verze 1.1\n"; }

std::string helpText() {
    return "Tavra - prohlížecí program denních textů a diář, verze 1.1\n"
           "\n"
           "Použití: tavra [volby]\n"
           "         tavra --print [datum]   texty a diář dne jako prostý text\n"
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
    platform::Charset charset = platform::Charset::utf8;
    if (!platform::charsetOfCodeset(codeset, charset)) return common::noEncoding;
    switch (charset) {
        case platform::Charset::iso88592: return common::encodingIso8859_2;
        case platform::Charset::cp1250: return common::encodingWindows1250;
        case platform::Charset::utf8: break;
    }
    return common::noEncoding;
}

platform::Charset localeCharset(common::EncodingId localeSet) {
    if (localeSet == common::encodingIso8859_2) return platform::Charset::iso88592;
    if (localeSet == common::encodingWindows1250) return platform::Charset::cp1250;
    return platform::Charset::utf8;
}

std::string inLocaleCharset(std::string_view utf8, common::EncodingId localeSet) {
    return platform::fromUtf8(utf8, localeCharset(localeSet));
}

}  // namespace shell

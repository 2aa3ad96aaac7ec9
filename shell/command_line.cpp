#include "shell/command_line.h"

#include "common/utf8.h"

namespace shell {

namespace {

// Decodes one UTF-8 character at `at`, moving past it; a broken sequence gives U+FFFD.
char32_t nextCodePoint(std::string_view text, std::size_t& at) {
    auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) return lead;
    int extra = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) return U'\uFFFD';
    char32_t c = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) return U'\uFFFD';
        c = (c << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
    }
    return c;
}

char byteInCodePage(char32_t c, common::EncodingId codePage) {
    if (c < 0x80) return static_cast<char>(c);
    for (int p = 0; p < common::alphabetSize; ++p)
        if (common::alphabetCodePoints[p] == c) return static_cast<char>(common::encodingAlphabets[codePage][p]);
    return '?';
}

}  // namespace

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
    if (codeset == "ISO-8859-2" || codeset == "ISO8859-2") return common::encodingIso8859_2;
    if (codeset == "CP1250" || codeset == "WINDOWS-1250") return common::encodingWindows1250;
    return common::noEncoding;
}

std::string inLocaleCharset(std::string_view utf8, common::EncodingId localeSet) {
    if (localeSet == common::noEncoding) return std::string(utf8);
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) out += byteInCodePage(nextCodePoint(utf8, at), localeSet);
    return out;
}

}  // namespace shell

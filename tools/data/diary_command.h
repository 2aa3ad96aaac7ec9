#pragma once
// tavra-data diary export and import: the diary as an iCalendar file or a vdir (one file
// an entry, as khal and vdirsyncer keep them), and the events of an iCalendar file added
// to the diary through the program's own store, as Insert adds them.

#include <string>
#include <string_view>
#include <vector>

#include "tools/data/tool.h"

namespace tools::data {

inline constexpr std::string_view diaryHelp =
    "Použití: tavra-data diary export [--diary SOUBOR] [-o SOUBOR.ics | --vdir ADRESÁŘ]\n"
    "         tavra-data diary import SOUBOR.ics [--diary SOUBOR] [--from DATUM] [--to DATUM]\n"
    "                                 [--replace] [--dry-run]\n"
    "\n"
    "Převede diář na kalendář iCalendar (RFC 5545) a zpět, aby se záznamy dostaly mezi\n"
    "ostatní kalendáře: khal, calcurse, telefon přes vdirsyncer a server CalDAV.\n"
    "\n"
    "export  vypíše celý diář jako jeden kalendář. Záznam s plným datem je událost toho\n"
    "        dne (začíná-li jeho text časem, „24.12.2026 19:00 Kino“, událost v tu hodinu\n"
    "        místního času), den a měsíc se opakuje každý rok, samotný den každý měsíc,\n"
    "        zkratka dne (PO, UT, …) každý týden a záznam bez data každý den. Komentáře\n"
    "        (řádky od „;“) se nevyvážejí. Nezměněný záznam má při každém vývozu tentýž\n"
    "        UID, takže nový vývoz události obnoví, a nezdvojí.\n"
    "  --diary SOUBOR   jiný diář než ten, který používá program\n"
    "  -o SOUBOR.ics    zapsat do souboru, najednou přes dočasný soubor; jinak na výstup\n"
    "  --vdir ADRESÁŘ   každý záznam do vlastního souboru .ics, jak je čtou khal\n"
    "                   a vdirsyncer; soubory dřívějšího vývozu, jejichž záznamy z diáře\n"
    "                   zmizely, odstraní; jiných souborů v adresáři se nedotkne\n"
    "\n"
    "import  přidá do diáře každou událost kalendáře jako řádek téhož významu: událost\n"
    "        jednoho dne jako plné datum (s místním časem začátku před textem), opakování\n"
    "        každý rok, každý měsíc v týž den, každý týden v jeden den a každý den jako\n"
    "        odpovídající tvar (čas opakované události za textem: „24.12. Kino (19:00)“).\n"
    "        Jiná opakování (interval, počet, konec, více dní, výjimky) a události více\n"
    "        dní rozepíše do plných dat, výchozí je letošní a příští rok. Co v diáři už je,\n"
    "        nepřidá podruhé. Zapisuje jako program (zámek, žurnál, kódování diáře);\n"
    "        když diář má otevřený běžící program, nezapíše nic. Nepřečte-li některou\n"
    "        událost, nezapíše nic.\n"
    "  --diary SOUBOR            jiný diář; neexistuje-li, založí jej\n"
    "  --from DATUM, --to DATUM  období, do kterého rozepsat opakování\n"
    "  --replace                 znaky, které diář neumí zapsat, nahradit podobnými;\n"
    "                            bez této volby import takové texty jen vypíše\n"
    "  --dry-run                 jen vypsat, co by přidal; nic nezapsat\n"
    "\n"
    "DATUM se píše jako v programu: 24.12.2026, 24.12. (letos), 24 (tento měsíc).\n"
    "Návratový kód: 0 v pořádku, 1 chyba souboru nebo události (import pak nezapsal\n"
    "nic), 2 chybné použití.\n";


int runDiary(const std::vector<std::string>& arguments, ToolIo& io);

}  // namespace tools::data

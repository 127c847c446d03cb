/*
 * Holds the usage text and turns the command line into a ConsoleArguments. One pass over the
 * arguments sorts each into folder or option; options only switch settings away from their
 * defaults, so their order matters only where /W: or /L: is repeated and the last one wins. The
 * first argument that does not fit ends the parsing with a UsageError, while a missing folder can
 * be noticed only after the loop.
 */
#include "console/ConsoleArguments.h"

#include "platform/PathText.h"

namespace kestrune {

// The options named here are those ParseConsoleArguments compares with; a change to one needs the
// other changed too.
const wchar_t kConsoleUsage[] =
    L"Prüft die Enden der JPEG-, GIF-, PNG- und BMP-Dateien eines Ordners und\r\n"
    L"nennt jede möglicherweise fehlerhafte Datei, eine je Zeile.\r\n"
    L"\r\n"
    L"KestruneKonsole ORDNER [/O] [/V] [/P] [/F] [/W:SICHERUNG] [/G] [/L:DATEI]\r\n"
    L"\r\n"
    L"  ORDNER    der Ordner, der samt Unterordnern geprüft wird\r\n"
    L"  /O        ohne Unterordner\r\n"
    L"  /V        prüft gründlich: liest jede Datei, deren Enden stimmen,\r\n"
    L"            ganz und prüft ihre Bilddaten; findet Schäden im Bild,\r\n"
    L"            dauert länger; liegt im Ordner oder darüber ein\r\n"
    L"            Prüfsummenkatalog, vergleicht es jede Datei mit ihm\r\n"
    L"  /P        wie /V, und merkt sich die Prüfsummen jeder unversehrten\r\n"
    L"            Datei in einem Katalog im Ordner (Kestrune-Prüfsummen.db):\r\n"
    L"            eine spätere Prüfung findet jedes veränderte Bit und\r\n"
    L"            nennt jede Datei des Katalogs, die fehlt\r\n"
    L"  /F        wie /V, und vergisst im Katalog die Dateien, die fehlen:\r\n"
    L"            sie werden dieses eine Mal noch genannt\r\n"
    L"  /W:SICHERUNG\r\n"
    L"            wie /V, und stellt jede gelistete Datei, die der Katalog\r\n"
    L"            kennt, aus ihrer Kopie im Ordner SICHERUNG wieder her,\r\n"
    L"            wenn die Kopie seinen Prüfsummen entspricht; die beschädigte\r\n"
    L"            Datei bleibt daneben (.beschädigt); die Ausgabe nennt, was\r\n"
    L"            danach noch verdächtig ist, die Fehlerausgabe jede\r\n"
    L"            wiederhergestellte Datei\r\n"
    L"  /G        nennt hinter jeder Datei, durch einen Tabulator getrennt,\r\n"
    L"            den Grund, aus dem sie verdächtig ist\r\n"
    L"  /L:DATEI  schreibt die Liste in DATEI, wie \"Liste speichern\" es tut,\r\n"
    L"            statt auf die Ausgabe; mit /G gehen Dateien und Gründe\r\n"
    L"            zudem auf die Ausgabe\r\n"
    L"  /?        zeigt diese Hilfe\r\n"
    L"\r\n"
    L"Rückgabewert: 0 keine verdächtige Datei, 1 verdächtige Dateien gefunden,\r\n"
    L"2 ein Fehler.\r\n";

namespace {

// An empty argument is no option and so counts as the folder. A path that starts with a slash is
// taken for an option.
bool IsOption(const std::wstring& argument) {
    return !argument.empty() && (argument[0] == L'/' || argument[0] == L'-');
}

}  // namespace

ConsoleArguments ParseConsoleArguments(const std::vector<std::wstring>& arguments) {
    ConsoleArguments parsed;
    bool folderGiven = false;
    for (const std::wstring& argument : arguments) {
        if (!IsOption(argument)) {
            // A flag of its own tells a second folder from the first, since the first may have
            // been an empty text.
            if (folderGiven) throw UsageError(L"Nur ein Ordner kann angegeben werden: \"" + argument + L"\"");
            parsed.folder = argument;
            folderGiven = true;
            continue;
        }
        // The upper-case copy serves only to recognise the option. Names are cut from the argument
        // itself and keep their case: "/w:D:\Fotos" matches "W:" and gives "D:\Fotos".
        const std::wstring option = UpperAscii(argument.substr(1));
        if (option == L"?") {
            // Parsing goes on after this, so an unknown option further along still raises an
            // error.
            parsed.showUsage = true;
        } else if (option == L"O") {
            parsed.includeSubfolders = false;
        } else if (option == L"V") {
            parsed.thorough = true;
        } else if (option == L"P") {
            // Keeping checksums is part of a thorough run, so /P needs no /V beside it.
            parsed.thorough = true;
            parsed.keepChecksums = true;
        } else if (option == L"F") {
            parsed.thorough = true;
            parsed.forgetMissing = true;
        } else if (option == L"G") {
            parsed.withReasons = true;
        } else if (option.starts_with(L"W:")) {
            parsed.thorough = true;
            parsed.backupFolder = argument.substr(3);
            // "/W:" alone is three characters long, so substr(3) gives an empty text and ends
            // here; "/W" without the colon falls through to the unknown options.
            if (parsed.backupFolder.empty()) throw UsageError(L"Nach " + argument + L" fehlt der Sicherungsordner");
        } else if (option.starts_with(L"L:")) {
            parsed.listFile = argument.substr(3);
            if (parsed.listFile.empty()) throw UsageError(L"Nach " + argument + L" fehlt der Name der Datei");
        } else {
            throw UsageError(L"Unbekannte Option \"" + argument + L"\"");
        }
    }
    // Asking for the usage text is the one case that needs no folder.
    if (!folderGiven && !parsed.showUsage) throw UsageError(L"Kein Ordner angegeben");
    return parsed;
}

}  // namespace kestrune

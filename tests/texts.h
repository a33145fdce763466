// The program's own texts as it writes them, the one place in the tests that
// holds them: the prompts, the messages on standard error and the labels of
// the report. A test that expects one of them takes it from here, and
// docs_test.cpp finds each doc that quotes one (quoted_texts.txt).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace texts {

// The prompts.
inline const std::string lengthprompt = "Laenge des arrays: ";
inline const std::string countprompt = "Wieviele Elemente sollen angezeigt werden? ";
inline const std::string searchprompt = "gesuchtes Datenelement: ";
inline const std::string closingprompt = "press ENTER to leave ";

// Every message on standard error starts so and is one line.
inline const std::string prefix = "sort_and_search: ";
inline std::string message(const std::string& text)
{
    return prefix + text + "\n";
}

// The refusal of an entry, naming the bounds unless they are those of int.
inline const std::string refusalstart = "Bitte eine ganze Zahl";
inline const std::string refusalend = " eingeben.";
inline std::string refusal()
{
    return refusalstart + refusalend;
}
inline std::string refusal(long long min, long long max)
{
    return refusalstart + " von " + std::to_string(min) + " bis " + std::to_string(max) +
           refusalend;
}
// The only bounds the program names: those of the length.
inline const long long maxlength = 1073741824;
inline std::string lengthrefusal()
{
    return refusal(1, maxlength);
}

inline const std::string inputended = "Eingabe beendet, erwartet wurde eine ganze Zahl.";
inline const std::string readfailed = "Die Eingabe konnte nicht gelesen werden.";
inline const std::string writefailed = "Die Ausgabe konnte nicht geschrieben werden.";

// Memory that does not suffice for the array, or for the run copies of its
// sort; each message ends with the length and a full stop.
inline const std::string arraymemory = "Der Speicher reicht nicht fuer ein array der Laenge ";
inline const std::string copiesmemory =
    "Der Speicher reicht nicht fuer die Kopien der Teillisten beim Sortieren des arrays der "
    "Laenge ";
inline std::string memory(const std::string& start, long long length)
{
    return start + std::to_string(length) + ".";
}

// The report's labels.
inline const std::string sourcelist = "Quelliste:";
inline const std::string sortedlist = "Sortierte Liste:";
inline const std::string notfound = " nicht gefunden";
// The line of a value found at position.
inline std::string found(long long position, long long value)
{
    return "a[" + std::to_string(position) + "] = " + std::to_string(value);
}
inline const std::string sorttime = "Zeitaufwand zum Sortieren von ";
inline const std::string searchtime = "Zeitaufwand zur Suche in ";
inline const std::string elements = " Elementen: ";
inline const std::string seconds = " s";
inline const std::string sortcalls = "# Aufrufe sort: ";
inline const std::string mergecalls = "# Aufrufe merge: ";
inline const std::string searchcalls = "# Aufrufe binarysearch: ";

// The timing lines' start, up to the figure, for a length.
inline std::string sorttimeline(long long length)
{
    return sorttime + std::to_string(length) + elements;
}
inline std::string searchtimeline(long long length)
{
    return searchtime + std::to_string(length) + elements;
}

// Each text that a doc may quote, by a name for quoted_texts.txt; the
// refusal as the program writes it, with and without bounds.
inline std::vector<std::pair<std::string, std::string>> quotable()
{
    return {
        {"lengthprompt", lengthprompt},   {"countprompt", countprompt},
        {"searchprompt", searchprompt},   {"closingprompt", closingprompt},
        {"prefix", prefix},               {"lengthrefusal", lengthrefusal()},
        {"refusal", refusal()},           {"inputended", inputended},
        {"readfailed", readfailed},       {"writefailed", writefailed},
        {"arraymemory", arraymemory},     {"copiesmemory", copiesmemory},
        {"sourcelist", sourcelist},       {"sortedlist", sortedlist},
        {"notfound", notfound},           {"sorttime", sorttime},
        {"searchtime", searchtime},       {"elements", elements},
        {"sortcalls", sortcalls},         {"mergecalls", mergecalls},
        {"searchcalls", searchcalls},
    };
}

}  // namespace texts

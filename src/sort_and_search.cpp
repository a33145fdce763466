// sort_and_search: sorts an array of pseudo-random numbers with a recursive
// top-down merge sort, finds one value in it with a recursive binary search,
// and reports the times and how often each routine was called.
//
//   Laenge des arrays: 8 [Enter]
//
//   Wieviele Elemente sollen angezeigt werden? 3 [Enter]
//
//   Quelliste:
//
//   276715
//   260821
//   734177
//
//   Sortierte Liste:
//
//   52329
//   216553
//   260821
//
//   gesuchtes Datenelement: 216553 [Enter]
//
//   a[1] = 216553
//
//   Zeitaufwand zum Sortieren von 8 Elementen: 0.000006 s
//   Zeitaufwand zur Suche in 8 Elementen: 0.000002 s
//   # Aufrufe sort: 15
//   # Aufrufe merge: 7
//   # Aufrufe binarysearch: 2
//
//   press ENTER to leave [Enter]

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <limits>
#include <new>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Calls of sort, merge and binarysearch, recursive ones included.
int z = 0;
int y = 0;
int x = 0;

// a[lo..mid] and a[mid+1..hi] ascending, the left run as long as the right
// one or one longer, as sort hands them over -> a[lo..hi] ascending, stable.
void merge(std::vector<int>& a, int lo, int mid, int hi)
{
    ++y;
    const int nl = mid - lo + 1;
    const int nr = hi - mid;
    assert(0 <= lo && 1 <= nr && (nl == nr || nl == nr + 1) &&
           static_cast<std::size_t>(hi) < a.size());
    int* out = a.data() + lo;
    const std::vector<int> left(out, out + nl);
    const std::vector<int> right(out + nl, out + nl + nr);

    // The merge works from both ends at once. Each step places at the front
    // the smaller of the two first elements not yet taken there (the left one
    // of two equal ones) and at the back the larger of the two last ones (the
    // right one of two equal ones), so equal values keep their order. Each end
    // is an ordinary merge, run from its own end over copies that nothing
    // writes, so what one end takes cannot mislead the other. After nr steps
    // the front has placed the nr smallest elements in a[lo..lo+nr-1] and the
    // back the nr largest in a[hi-nr+1..hi]; 2 nr is at most nl + nr, so the
    // two ends never write the same place.
    //
    // A step also reads, at each end, the element after the one it may take
    // (l[1] and r[1], lback[-1] and rback[-1]). Before step s each end has
    // taken s - 1 elements, so the elements read lie at most s places from the
    // start (or the end) of their copy. While s < nr <= nl that is inside both
    // copies; this is also why neither end can run out of a copy and the loop
    // need only count steps. At the last step, s = nr, a read ahead could fall
    // one place past a copy, so that step stands outside the loop and reads
    // nothing ahead.
    const int* l = left.data();
    const int* r = right.data();
    const int* lback = l + nl - 1;
    const int* rback = r + nr - 1;
    int* outback = out + nl + nr - 1;
    int lv = *l, rv = *r, lbv = *lback, rbv = *rback;
    for (int step = 1; step < nr; ++step) {
        const std::ptrdiff_t takeright = rv < lv;
        *out++ = takeright ? rv : lv;
        const int lnext = l[1], rnext = r[1];
        lv = takeright ? lv : lnext;
        rv = takeright ? rnext : rv;
        l += 1 - takeright;
        r += takeright;

        const std::ptrdiff_t takeleft = rbv < lbv;
        *outback-- = takeleft ? lbv : rbv;
        const int lprev = lback[-1], rprev = rback[-1];
        lbv = takeleft ? lprev : lbv;
        rbv = takeleft ? rbv : rprev;
        lback -= takeleft;
        rback -= 1 - takeleft;
    }
    const std::ptrdiff_t takeright = rv < lv;
    *out = takeright ? rv : lv;
    const std::ptrdiff_t takeleft = rbv < lbv;
    *outback = takeleft ? lbv : rbv;
    // With equal run lengths every element is placed. With a left run one
    // longer, one place is left between the two ends, for the one element
    // that neither end took. If the left copy still holds an element between
    // its front l and its back lback, that is the one; else it is the right
    // copy's next. Only here is lback moved past the last step's element:
    // with equal lengths it could move before the start of the left copy.
    if (nl > nr) {
        l += 1 - takeright;
        r += takeright;
        lback -= takeleft;
        out[1] = l <= lback ? *l : *r;
    }
}

// a[lo..hi] -> a[lo..hi] ascending, stable.
void sort(std::vector<int>& a, int lo, int hi)
{
    ++z;
    // One element is in order. Testing for "not below" rather than for
    // equality gives the same counts, and an empty range cannot recurse
    // without end.
    if (lo >= hi) {
        return;
    }
    const int mid = (lo + hi) / 2;
    sort(a, lo, mid);
    sort(a, mid + 1, hi);
    merge(a, lo, mid, hi);
}

// a[lo..hi] ascending -> a position in lo..hi holding value, or -1.
int binarysearch(int value, const std::vector<int>& a, int lo, int hi)
{
    ++x;
    if (lo > hi) {
        return -1;
    }
    const int mid = (lo + hi) / 2;
    if (a[mid] == value) {
        return mid;
    }
    if (a[mid] > value) {
        return binarysearch(value, a, lo, mid - 1);
    }
    return binarysearch(value, a, mid + 1, hi);
}

// Writes a message to the user on standard error: "sort_and_search: ", then
// text formatted as printf formats it with the arguments, then a line end.
// The line goes out with one write, so a write that fails loses the whole
// message rather than its end. It is put together on the stack, since a
// message that memory ran short must not need any.
void complain(const char* text, ...)
{
    char line[256] = "sort_and_search: ";
    const std::size_t start = std::strlen(line);
    // Room is left for the line end.
    const std::size_t room = sizeof line - start - 1;
    std::va_list numbers;
    va_start(numbers, text);
    const int written = std::vsnprintf(line + start, room, text, numbers);
    va_end(numbers);
    std::size_t end = start;
    if (written > 0) {
        end += std::min(static_cast<std::size_t>(written), room - 1);
    }
    line[end++] = '\n';
    std::cerr.write(line, static_cast<std::streamsize>(end)) << std::flush;
}

// True while standard output takes what is written; otherwise says so.
bool outputok()
{
    if (std::cout) {
        return true;
    }
    complain("Die Ausgabe konnte nicht geschrieben werden.");
    return false;
}

// Ends the line on standard output; true while it takes what is written.
bool endline()
{
    std::cout << std::endl;
    return outputok();
}

// Ends the dialogue with why on standard error. At a terminal the end of the
// input is typed without a line end, so the message would follow the prompt
// on its line.
void stopreading(const char* why)
{
    if (endline()) {
        complain("%s", why);
    }
}

// True, with a message, when reading standard input has failed, which
// otherwise looks like its end.
bool readfailed()
{
    if (!std::cin.bad() && !std::ferror(stdin)) {
        return false;
    }
    stopreading("Die Eingabe konnte nicht gelesen werden.");
    return true;
}

// Writes prompt, reads one whole number from min to max into value, asking
// again after anything else, and ends the line; false, with a message, once
// the input has ended or failed or the output cannot be written.
bool readint(const char* prompt, int min, int max, int& value)
{
    for (;;) {
        // The read would flush the prompt anyway; flushing it here finds a
        // failed output before the user is asked for a number they cannot see
        // asked for.
        std::cout << prompt << std::flush;
        if (!outputok()) {
            return false;
        }
        // Only an input that ends before the next entry leaves no number to
        // answer: an entry cut off by the end is answered like any other.
        std::cin >> std::ws;
        if (readfailed()) {
            return false;
        }
        if (std::cin.eof()) {
            stopreading("Eingabe beendet, erwartet wurde eine ganze Zahl.");
            return false;
        }
        if (std::cin >> value) {
            // "12abc" or "3.5" must not pass as 12 or 3. Digits that the end
            // of the input or a failed read follows are still a whole number;
            // a failed read is reported when the next entry is read.
            const int next = std::cin.peek();
            const bool wholetoken =
                next == std::char_traits<char>::eof() || std::isspace(next);
            if (wholetoken && value >= min && value <= max) {
                // What follows the number costs time and memory that nobody
                // could see the result of, once this line end is lost.
                return endline();
            }
        }
        if (readfailed()) {
            return false;
        }
        // The refused entry's line is dropped first, to learn how it ended: an
        // entry that the end of the input or a failed read cut off, rather
        // than a line end, leaves a terminal's cursor behind the typed text,
        // so the message goes on a line of its own, as the one on the end of
        // the input does. A failed read is reported at the next entry.
        std::cin.clear();
        std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        if (std::cin.eof() && !endline()) {
            return false;
        }
        // Bounds as wide as int itself would only puzzle the reader.
        if (min != std::numeric_limits<int>::min() || max != std::numeric_limits<int>::max()) {
            complain("Bitte eine ganze Zahl von %d bis %d eingeben.", min, max);
        } else {
            complain("Bitte eine ganze Zahl eingeben.");
        }
    }
}

// Shows the closing prompt and holds the program until a line answers it: a
// console window opened for this run closes when the program ends, and what
// it wrote last must stay readable until the user is done. True once a line
// or the end of the input ends the wait; false, with a message, when the
// prompt or the line end after the end of the input cannot be written, or
// the input cannot be read.
bool waitforenter()
{
    std::cout << std::endl << "press ENTER to leave " << std::flush;
    // Nobody can answer a prompt that did not arrive, and a report that did
    // not arrive must not end as a success.
    if (!outputok()) {
        return false;
    }
    // The rest of the line that carried the last number, then the answer, each
    // discarded as it is read: a line of any length ends the wait without being
    // kept. An input that has ended leaves nobody to wait for.
    std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    if (readfailed()) {
        return false;
    }
    // At a terminal the end of the input is typed without a line end, which
    // would leave the shell's prompt behind this one.
    return !std::cin.eof() || endline();
}

// Sets how the C library serves the run copies; called before anything is
// allocated. Elsewhere than glibc it does nothing.
void tuneallocator()
{
#if defined(__GLIBC__)
    // Every merge allocates its two run copies afresh and frees them when it
    // returns. Left to itself, glibc would map the largest copies (above
    // 128 KiB) from the system and hand free memory at the top of its heap
    // back, so the largest merges would have their memory mapped and touched
    // anew each time. With both thresholds at 32 MiB, glibc maps a block
    // only once the block, with its 8-byte header and rounded up to 16
    // bytes, reaches 32 MiB, and keeps free memory at the top of the heap
    // while it is less than that. So a copy of up to 8388602 values
    // (32 MiB less 24 bytes) stays in the program's heap, for the next merge
    // to use; one of 8388603 values or more is mapped from the system, as
    // strace -e trace=mmap shows: a sort of 16777204 values maps only the
    // array, one of 16777205 the larger of the last merge's copies too.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
#endif
}

int main()
{
    tuneallocator();
    // The bounds of every range are added up, so the last index doubled must
    // still fit into an int.
    const int maxlength = 1 << 30;
    const int intmin = std::numeric_limits<int>::min();
    const int intmax = std::numeric_limits<int>::max();

    std::srand(static_cast<unsigned>(std::time(nullptr)));

    int length = 0;
    if (!readint("Laenge des arrays: ", 1, maxlength, length)) {
        return 1;
    }

    std::vector<int> a;
    try {
        a.resize(static_cast<std::size_t>(length));
    } catch (const std::bad_alloc&) {
        complain("Der Speicher reicht nicht fuer ein array der Laenge %d.", length);
        // The message must stay readable as long as a report would.
        waitforenter();
        return 1;
    }
    for (int i = 0; i < length; ++i) {
        a[i] = std::rand() % 1000000;
    }

    int shown = 0;
    if (!readint("Wieviele Elemente sollen angezeigt werden? ", intmin, intmax, shown)) {
        return 1;
    }
    if (shown > length) {
        shown = length;
    }

    std::cout << "Quelliste:" << std::endl << std::endl;
    for (int i = 0; i < shown; ++i) {
        std::cout << a[i] << std::endl;
    }
    // Nobody would see the sort's report: spare the user its wait.
    if (!outputok()) {
        return 1;
    }

    // clock() counts the process's processor time on Linux and the wall-clock
    // time since the process started on Windows; either way only the sort
    // lies between the two readings.
    const std::clock_t sortstart = std::clock();
    try {
        sort(a, 0, static_cast<int>(a.size()) - 1);
    } catch (const std::bad_alloc&) {
        complain("Der Speicher reicht nicht fuer die Kopien der Teillisten beim "
                 "Sortieren des arrays der Laenge %d.",
                 length);
        waitforenter();
        return 1;
    }
    const std::clock_t sortend = std::clock();
    const double sorttime = static_cast<double>(sortend - sortstart) / CLOCKS_PER_SEC;

    std::cout << std::endl << "Sortierte Liste:" << std::endl << std::endl;
    for (int i = 0; i < shown; ++i) {
        std::cout << a[i] << std::endl;
    }

    int value = 0;
    std::cout << std::endl;
    if (!readint("gesuchtes Datenelement: ", intmin, intmax, value)) {
        return 1;
    }

    const std::clock_t searchstart = std::clock();
    const int position = binarysearch(value, a, 0, static_cast<int>(a.size()) - 1);
    const std::clock_t searchend = std::clock();
    const double searchtime = static_cast<double>(searchend - searchstart) / CLOCKS_PER_SEC;

    if (position == -1) {
        std::cout << value << " nicht gefunden" << std::endl;
    } else {
        std::cout << "a[" << position << "] = " << a[position] << std::endl;
    }

    std::cout << std::endl
              << "Zeitaufwand zum Sortieren von " << length
              << " Elementen: " << std::fixed << sorttime << " s" << std::endl;
    std::cout << "Zeitaufwand zur Suche in " << length
              << " Elementen: " << std::fixed << searchtime << " s" << std::endl;
    std::cout << "# Aufrufe sort: " << z << std::endl;
    std::cout << "# Aufrufe merge: " << y << std::endl;
    std::cout << "# Aufrufe binarysearch: " << x << std::endl;

    // An input that ends at the prompt counts as ENTER: the report is complete.
    return waitforenter() ? 0 : 1;
}

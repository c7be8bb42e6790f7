// Reading the locale's formats without switching the process's locale, so
// that the rest of the program keeps printing numbers the C way.
#include "qenta/platform/host_country.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <string>

#include "qenta/platform/host_errors.h"
#include "qenta/platform/host_faults.h"

namespace {

// The composite conversions spelt out, so that only single fields remain.
std::string Expand(const char* format) {
    std::string out;
    for (const char* p = format; *p != '\0'; p++) {
        if (p[0] != '%' || p[1] == '\0') {
            out += *p;
            continue;
        }
        p++;
        while (*p == 'E' || *p == 'O' || *p == '-' || *p == '_' || *p == '0' || *p == '^') p++;
        switch (*p) {
            case 'D': out += "%m/%d/%y"; break;
            case 'F': out += "%Y-%m-%d"; break;
            case 'T': out += "%H:%M:%S"; break;
            case 'R': out += "%H:%M"; break;
            case 'r': out += "%I:%M:%S %p"; break;
            default: out += '%'; out += *p; break;
        }
    }
    return out;
}

// The first character between two conversions, or fallback.
char FirstSeparator(const std::string& format, char fallback) {
    bool afterField = false;
    for (size_t i = 0; i < format.size(); i++) {
        if (format[i] == '%') {
            afterField = true;
            i++;
            continue;
        }
        // A byte of a multi-byte character is no separator on its own.
        if (afterField && format[i] != ' ') return (format[i] & 0x80) ? fallback : format[i];
    }
    return fallback;
}

int DateOrder(const std::string& format) {
    // The conversions, not letters of literal text: each must follow a '%'.
    auto field = [&format](const char* letters) {
        for (size_t i = 1; i < format.size(); i++) {
            if (format[i - 1] == '%' && strchr(letters, format[i]) != nullptr) return i;
        }
        return std::string::npos;
    };
    size_t day = field("de");
    size_t month = field("mbBh");
    size_t year = field("yYCG");
    if (year != std::string::npos && (day == std::string::npos || year < day) &&
        (month == std::string::npos || year < month)) {
        return 2;
    }
    if (day != std::string::npos && month != std::string::npos && day < month) return 1;
    return 0;
}

bool UsesTwelveHours(const std::string& format) {
    for (size_t i = 1; i < format.size(); i++) {
        if (format[i - 1] == '%' && strchr("Ilp", format[i]) != nullptr) return true;
    }
    return false;
}

}  // namespace

void CountryFromFormats(const char* dateFormat, const char* timeFormat, const char* thousands,
                        HostCountry* out) {
    std::string date = Expand(dateFormat);
    std::string time = Expand(timeFormat);
    out->dateOrder = DateOrder(date);
    out->dateSeparator = FirstSeparator(date, '/');
    out->clock24 = UsesTwelveHours(time) ? 0 : 1;
    out->timeSeparator = FirstSeparator(time, ':');
    // A separator of several bytes (a narrow no-break space, say) has no
    // one-byte form: a blank shows the grouping the same way.
    char first = thousands != nullptr ? thousands[0] : '\0';
    out->thousandsSeparator = first == '\0' ? ',' : (first & 0x80) ? ' ' : first;
}

// newlocale, failable for the tests (a shortage of memory).
locale_t NewLocale(const char* name) {
    int injected = HostFault(CALL_LOCALE);
    if (injected == 0) return newlocale(LC_ALL_MASK, name, locale_t(0));
    errno = injected;
    return locale_t(0);
}

int HostCountryInfo(HostCountry* out) {
    locale_t locale = NewLocale("");
    int rc = NO_ERROR;
    if (locale == locale_t(0)) {
        rc = errno == ENOMEM ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_PARAMETER;
        locale = NewLocale("C");
    }
    // Without even the C locale its formats still stand, so that no date
    // is drawn with a separator of nothing.
    if (locale == locale_t(0)) {
        CountryFromFormats("%m/%d/%y", "%H:%M:%S", "", out);
        return rc;
    }
    CountryFromFormats(nl_langinfo_l(D_FMT, locale), nl_langinfo_l(T_FMT, locale),
                       nl_langinfo_l(THOUSEP, locale), out);
    freelocale(locale);
    return rc;
}

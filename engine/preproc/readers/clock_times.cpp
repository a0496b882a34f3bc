// Clock times h:mm and h:mm:ss: 10:00 before am or pm reads 10 pm, 10:30:05 reads 10 hours,
// 30 minutes, 5 seconds (1 hour, 1 minute, 1 second), or 10:30 and 5 seconds before am, pm, a
// weekday or a time zone. A leading zero of the hours is not read (07:30 reads 7:30).
// Whatever follows the time in the word (its punctuation) is kept after the reading; a word
// without the shape of a time is left as it is.
#include "engine/preproc/readers/clock_times.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/preproc/readers/word_views.h"

using namespace word_views;

namespace {

// The hours as said: a leading zero is not read (07:30 is seven thirty); 00 stays.
std::string SpokenHours(const std::string& hours) {
    return hours.size() == 2 && hours[0] == '0' && hours[1] != '0' ? hours.substr(1) : hours;
}

// "1 hour" but "2 hours".
std::string Count(const std::string& value, const char* unit) {
    return value + " " + unit + (value == "1" ? "" : "s");
}

}  // namespace

void ReadClockTime(NormaliserContext& c, int i) {
    const std::string word = c.currentWord;
    // h:mm, or h:mm:ss when a seconds field follows; anything else is left for the next reader.
    const size_t firstColon = word.find(':');
    if (firstColon == std::string::npos || firstColon == 0 || !AllDigits(std::string_view(word).substr(0, firstColon)))
        return;
    const size_t minutesEnd = firstColon + 3;
    if (minutesEnd > word.size() || !AllDigits(std::string_view(word).substr(firstColon + 1, 2))) return;
    const bool withSeconds = minutesEnd + 1 < word.size() && word[minutesEnd] == ':' && IsDigit(word[minutesEnd + 1]);
    const size_t timeLength = withSeconds ? std::min(word.size(), minutesEnd + 3) : minutesEnd;
    const std::string time = word.substr(0, timeLength);
    const std::string rest = word.substr(timeLength);
    if (word.ends_with('.')) c.currentHadPeriod = 1;
    c.currentWord = time;

    const std::string hours = SpokenHours(time.substr(0, firstColon));
    std::string minutes = time.substr(firstColon + 1, 2);
    std::string reading;
    if (withSeconds) {
        std::string seconds = time.substr(minutesEnd + 1);
        if (seconds.starts_with('0')) seconds.erase(0, 1);
        const std::string_view nextTag = TagOf(c, i + 1);
        if (nextTag == "ampm" || nextTag == "weekday" || nextTag == "time") {
            reading = hours + ":" + minutes + " and " + Count(seconds, "second");
        } else {
            if (minutes.starts_with('0')) minutes.erase(0, 1);
            reading = Count(hours, "hour") + ", " + Count(minutes, "minute") + ", " + Count(seconds, "second") + " ";
        }
    } else {
        reading = minutes == "00" && TagOf(c, i + 1) == "ampm" ? hours : hours + ":" + minutes;
    }
    c.replacementText = TrimTrailingSpaces(reading) + rest;
}

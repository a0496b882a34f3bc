// The mail reader's line classification: the quoted-block marks, the header keyword of a line,
// the state machine that follows the header blocks of stored, news, ccmail and forwarded
// messages, the sentence end of spoken header lines and the separator sentences.
#include "engine/preproc/readers/mail_header.h"

#include <algorithm>
#include <string>

#include "engine/preproc/readers/date_header.h"
#include "engine/preproc/string_helpers.h"
#include "platform/gcc_false_positive.h"

namespace {

// The header keywords; a keyword's id is the position of "#" + keyword + "#" in the list.
constexpr std::string_view kMailHeaderKeywordList =
    "#From#From:#>From:#Article#Author:#Subject:#TO:#To:#Date:#Organization:#CC:#Cc:#cc:#BCC:#"
    "Priority:#Received:#Return-Path:#Xref:#Path:#";
enum HeaderKeyword : int16_t {
    kFromSpace = 1,
    kFrom = 6,
    kQuotedFrom = 12,
    kArticle = 19,
    kAuthor = 27,
    kSubject = 35,
    kToCapitals = 44,
    kTo = 48,
    kDate = 52,
    kOrganization = 58,
    kCcCapitals = 72,
    kCc = 76,
    kCcLower = 80,
    kBcc = 84,
    kPriority = 89,
    kReceived = 99,
    kReturnPath = 109,
    kXref = 122,
    kPath = 128,
};
constexpr size_t kMaxKeywordLength = 13;

// The marks that break the text into paragraphs around a block of quoted lines (the command e
// itself does nothing).
constexpr std::string_view kQuotedBlockOpener = "\n\n \x1b[1e \n\n";
constexpr std::string_view kQuotedBlockCloser = "\n\n \x1b[0e \n\n";

constexpr int16_t kNothingDecided = -99;

struct Separator {
    std::string_view contains;
    std::string_view sentence;
    bool allowsMessageStart;
};

bool Fits(size_t length) { return length < kMailLineBuffer; }

bool IsLowerLetter(char c) { return c >= 'a' && c <= 'z'; }
bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char ToUpper(char c) { return IsLowerLetter(c) ? char(c - 'a' + 'A') : c; }
char ToLower(char c) { return IsUpperLetter(c) ? char(c - 'A' + 'a') : c; }

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// A line holding at most its line feed.
bool IsEmptyLine(std::string_view line) { return line.size() <= 1; }

// Whether the line has a ":" at its third character or later.
bool HasLateColon(std::string_view line) { return line.size() > 2 && line.find(':', 2) != std::string_view::npos; }

// The line without a final line feed, and the line feed.
std::string_view WithoutLineFeed(std::string_view line) {
    return !line.empty() && line.back() == '\n' ? line.substr(0, line.size() - 1) : line;
}

void StartMessage(NormaliserContext& context, int16_t& result) {
    ++context.messagesStarted;
    context.inHeader = 1;
    result = kMailMessageStart;
}

// A time of hours, minutes and seconds: a ":" with the next ":" exactly three characters later.
bool HasTimeWithSeconds(std::string_view line) {
    for (size_t at = line.find(':'); at != std::string_view::npos; at = line.find(':', at + 1)) {
        if (line.find(':', at + 1) == at + 3) return true;
    }
    return false;
}

// A Date: line outside a header counts when it carries a time: past the keyword a ":" followed by
// another ":", "AM" or "PM".
bool DateLineHasTime(std::string_view line) {
    const size_t colon = line.find(':', 5);
    if (colon == std::string_view::npos) return false;
    const std::string_view after = line.substr(colon + 1);
    return Contains(after, ":") || Contains(after, "AM") || Contains(after, "PM");
}

// Applies a rewriting of the line, undoing it when the result would not fit the line buffer.
template <typename Rewrite>
void RewriteWithin(NormaliserContext& context, Rewrite rewrite) {
    const std::string original = context.currentLine;
    rewrite();
    if (!Fits(context.currentLine.size())) context.currentLine = original;
}

// Tabs become blanks, a period and two blanks become "..",
// runs of blanks one blank.
void CleanUpLine(std::string& line) {
    ReplaceAll(line, "\t", " ");
    ReplaceAll(line, ".  ", ".. ");
    ReplaceAll(line, "  ", " ");
}

// A block of ">" lines is opened before its first line and closed before the first line after
// it; each quoted line loses its first ">". An empty line keeps the block open, and so does the
// end of the input, which is not a line.
void MarkQuotedBlock(NormaliserContext& context) {
    std::string& line = context.currentLine;
    if (!line.empty() && line[0] == '>') {
        std::string_view prefix;
        if (context.inQuotedBlock == 0) {
            context.inQuotedBlock = 1;
            prefix = kQuotedBlockOpener;
        }
        if (Fits(line.size() - 1 + prefix.size())) line = std::string(prefix) + line.substr(1);
    } else if (context.inQuotedBlock == 1 && !line.empty() && line[0] != '\n') {
        context.inQuotedBlock = 0;
        if (Fits(line.size() + kQuotedBlockCloser.size())) line = std::string(kQuotedBlockCloser) + line;
    }
}

// The header keyword candidate: the text through the first ":" when it comes early in the first
// word, else the first word.
std::string KeywordCandidate(const std::string& line) {
    const size_t blank = line.find(' ');
    const size_t colon = line.find(':');
    const size_t b = blank == std::string::npos ? 0 : blank + 1;
    const size_t c = colon == std::string::npos ? 0 : colon + 1;
    const bool colonKeyword = b == 0 ? (c > 1 && c < kMaxKeywordLength) : (c > 0 && c + 1 < b);
    if (colonKeyword) return line.substr(0, c);
    if (b == 0) return line.size() < kMaxKeywordLength ? line.substr(0, line.size() - (line.empty() ? 0 : 1))
                                                       : line.substr(0, kMaxKeywordLength);
    return line.substr(0, std::min(blank, kMaxKeywordLength));
}

int16_t KeywordId(std::string_view keyword) {
    if (keyword.empty()) return 0;
    // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
    SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
    return int16_t(FindSubstring(kMailHeaderKeywordList, "#" + std::string(keyword) + "#"));
    SV_GCC_FALSE_POSITIVE_END
}

// The header line of the current keyword: what it means for the header state, and its code.
int16_t ActOnKeyword(NormaliserContext& context, std::string_view keyword, bool multi) {
    std::string& line = context.currentLine;
    const bool previousEmpty = IsEmptyLine(context.previousLine);
    int16_t result = kNothingDecided;
    switch (context.currentHeaderKeyword) {
    case kFromSpace:
        if (context.messageMayStart == 1 && context.inHeader == 0 && previousEmpty &&
            (Contains(line, "@") || HasTimeWithSeconds(line))) {
            StartMessage(context, result);
            context.messageMayStart = 0;
            context.mailSystem = MailSystem::internet;
        }
        break;
    case kReceived:
    case kReturnPath:
        if (context.inHeader == 0) {
            StartMessage(context, result);
            context.mailSystem = MailSystem::internet;
        }
        break;
    case kFrom:
        if (context.inHeader == 0) {
            ++context.messagesStarted;
            context.inHeader = 1;
        }
        RewriteFromLine(context, keyword);
        result = kMailNormaliseAlone;
        break;
    case kQuotedFrom:
        if (context.inHeader == 1) {
            RewriteFromLine(context, keyword);
            result = kMailNormaliseAlone;
        }
        break;
    case kArticle:
        if (context.messageMayStart == 1 && context.inHeader == 0 && previousEmpty) {
            StartMessage(context, result);
            context.messageMayStart = 0;
            context.mailSystem = MailSystem::netnews;
        } else if (context.inHeader == 1) {
            result = kMailBodyText;
        }
        break;
    case kAuthor:
        if (context.previousLine.compare(0, 8, "Subject:") != 0) {
            ++context.messagesStarted;
            context.inHeader = 1;
            context.mailSystem = MailSystem::ccmail;
            result = kMailVerbatimAfterEmpty;
        } else {
            result = kMailVerbatim;
        }
        RewriteAddressLine(context);
        break;
    case kSubject:
        HandleSubjectLine(context);
        result = kMailNormaliseAlone;
        if (context.inHeader == 1 && context.mailSystem == MailSystem::ccmail) {
            // A ccmail header ends with its subject.
            context.inHeader = 0;
            const size_t end = WithoutLineFeed(line).size();
            if (Fits(line.size() + 1)) line.insert(end, ".");
            result = kMailHeaderEndNormaliseAlone;
        }
        break;
    case kToCapitals:
    case kTo:
        // The recipients of the first message are not read out.
        if (multi) {
            result = kMailNormaliseAlone;
        } else if (context.inHeader == 1) {
            result = kMailDropLine;
        } else if (context.messagesStarted >= 1) {
            result = kMailNormaliseAlone;
        } else {
            context.messagesStarted = 1;
            context.inHeader = 1;
            result = kMailDropLine;
        }
        RewriteAddressLine(context);
        break;
    case kDate:
        if (context.inHeader == 1 || DateLineHasTime(line)) {
            if (context.inHeader == 0 && previousEmpty && context.lineBeforePrevious.compare(0, 10, "----------") == 0)
                context.mailSystem = MailSystem::internet;
            if (context.inHeader == 0) {
                ++context.messagesStarted;
                context.inHeader = 1;
            }
            RewriteDateLine(context);
            result = kMailVerbatim;
        }
        break;
    case kOrganization:
        if (context.inHeader == 1) result = kMailNormaliseAlone;
        break;
    case kCcCapitals:
    case kCc:
    case kCcLower:
    case kBcc:
    case kPriority:
        if (multi) {
            RewriteAddressLine(context);
            result = kMailNormaliseAlone;
        } else {
            result = kMailDropLine;
        }
        break;
    case kXref:
    case kPath:
        if (context.inHeader == 1) {
            result = kMailDropLine;
        } else {
            StartMessage(context, result);
        }
        break;
    default:
        break;
    }
    return result;
}

// A spoken line ends with a period (a.m. and p.m. get a second one).
void EndSentence(std::string& line) {
    const bool lineFeed = !line.empty() && line.back() == '\n';
    std::string text = TrimTrailingSpaces(WithoutLineFeed(line));
    if (!text.ends_with(".") || text.ends_with("m.")) text += '.';
    if (lineFeed) text += '\n';
    if (Fits(text.size())) line = text;
}

// A line nothing was decided for: inside a header it is dropped, continues the subject, or shows
// that the header is over; outside a header it is body text or a separator.
int16_t ActOnOtherLine(NormaliserContext& context) {
    std::string& line = context.currentLine;
    const std::string& previous = context.previousLine;
    int16_t result = kNothingDecided;
    if (context.inHeader == 1) {
        if (previous.compare(0, 8, "Subject:") == 0 && !Contains(line, ": ")) {
            HandleSubjectLine(context);
            return kMailNormaliseAlone;
        }
        result = kMailDropLine;
        if (IsEmptyLine(previous)) {
            context.inHeader = 0;
        } else if (!previous.ends_with(",\n") && !HasLateColon(previous) && !HasLateColon(line)) {
            // Two ordinary lines in a row: the header is over, and the previous line, which was
            // dropped, is spoken after all.
            context.inHeader = 0;
            if (Fits(previous.size() + line.size() + 6)) line = ".  " + previous + ".  " + line;
        }
    }
    if (context.inHeader == 0) result = DetectMessageSeparator(context, kMailBodyText);
    return result;
}

}  // namespace

MailAction ClassifyMailLine(NormaliserContext& context) {
    std::string& line = context.currentLine;
    const bool multi = context.messagesStarted > 1;
    line = TrimLeadingSpaces(TrimTrailingSpaces(line));
    MarkQuotedBlock(context);
    CleanUpLine(line);

    const std::string keyword = KeywordCandidate(line);
    if (context.pendingHeaderKeyword > 0 && !HasLateColon(keyword)) {
        context.currentHeaderKeyword = context.pendingHeaderKeyword;
    } else {
        context.currentHeaderKeyword = 0;
        context.pendingHeaderKeyword = 0;
        context.currentHeaderKeyword = KeywordId(keyword);
    }
    // A keyword's colon is followed by a blank (From:John, Note:the); a colon after digits, such
    // as a clock time's at the start of a line, stays as written.
    if (keyword.ends_with(':') && keyword.find_first_of("0123456789") == std::string::npos &&
        keyword.size() < line.size() && line[keyword.size()] != ' ')
        line.insert(keyword.size(), " ");

    int16_t result = ActOnKeyword(context, keyword, multi);
    if (result == kMailVerbatimAfterEmpty || result == 2 || result == kMailVerbatim || result == kMailNormaliseAlone)
        EndSentence(line);
    if (result == kNothingDecided) result = ActOnOtherLine(context);

    context.lineBeforePrevious = context.previousLine;
    context.previousLine = line;
    return MailAction(result);
}

MailAction DetectMessageSeparator(NormaliserContext& context, MailAction code) {
    static constexpr Separator kSeparators[] = {
        {"Message Contents", "Message Contents.", false},
        {"Reply Separator", "Reply Separator.", false},
        {"Forward Header", "Forward Header.", true},
    };
    std::string& line = context.currentLine;
    std::string_view sentence;
    for (const Separator& s : kSeparators) {
        if (Contains(line, s.contains)) {
            sentence = s.sentence;
            if (s.allowsMessageStart) context.messageMayStart = 1;
            break;
        }
    }
    if (sentence.empty() && Contains(line, "Forwarded Message")) {
        if (Contains(line, "End")) {
            sentence = "End of Forwarded Message.";
        } else {
            sentence = "Forwarded Message.";
            context.messageMayStart = 1;
        }
    }
    if (sentence.empty() || line == sentence) return code;
    line = sentence;
    return kMailVerbatim;
}

void RewriteFromLine(NormaliserContext& context, std::string_view keyword) {
    RewriteWithin(context, [&] {
        std::string& line = context.currentLine;
        if (keyword == ">From:") line.erase(0, 1);
        // Comment form: an address followed by the name in parentheses.
        const size_t open = line.find('(');
        const size_t at = line.find('@');
        if (open != std::string::npos && at < open && open >= 8) {
            const std::string_view address = std::string_view(line).substr(6, open - 7);
            const size_t close = line.find(')');
            if (!Contains(address, " ") && Contains(address, "@") && close != std::string::npos && close > open + 1)
                line = "From: " + TrimTrailingSpaces(std::string_view(line).substr(open + 1, close - open - 1));
        }
        // Angle form: the name followed by the address in angle brackets; else the address's
        // user part.
        if (const size_t angle = line.find('<'); angle != std::string::npos) {
            line = TrimTrailingSpaces(std::string_view(line).substr(0, angle));
            std::erase(line, '"');
        } else {
            for (;;) {
                size_t sign = line.find('@');
                if (sign == std::string::npos) sign = line.find('!');
                if (sign == std::string::npos) sign = line.find('%');
                if (sign == std::string::npos) sign = line.find("::");
                if (sign == std::string::npos) break;
                line = TrimTrailingSpaces(std::string_view(line).substr(0, sign));
            }
        }
        // Only the characters of a name are kept.
        for (size_t i = 6; i < line.size(); ++i) {
            const char c = line[i];
            const bool nameCharacter = c == ' ' || c == '"' || c == '\'' || IsLowerLetter(c) || IsUpperLetter(c) ||
                                       IsDigit(c) || c == '_' || Contains("&()*,-.", std::string_view(&c, 1));
            if (!nameCharacter) {
                line.erase(i);
                break;
            }
        }
        line = TrimTrailingSpaces(line);
        if (const size_t open2 = line.find(" ("); open2 != std::string::npos && open2 + 1 > 8 &&
                                                  line.find(") ", open2) == std::string::npos)
            line.erase(open2);
        ReplaceEach(line, "(", "( ");
        // Camel case: JohnSmith becomes John Smith; McDonald stays.
        for (size_t i = 1; i < line.size(); ++i) {
            if (IsLowerLetter(line[i - 1]) && IsUpperLetter(line[i]) && !(i >= 2 && line.compare(i - 2, 2, "Mc") == 0)) {
                // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
                SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
                line.insert(i, " ");
                SV_GCC_FALSE_POSITIVE_END
                ++i;
            }
        }
        // Every word of the name with a capital initial and the rest in lower case.
        for (size_t i = 6; i < line.size(); ++i) {
            const bool wordStart = line[i - 1] == ' ';
            line[i] = wordStart ? ToUpper(line[i]) : ToLower(line[i]);
        }
        for (size_t i = 1; i < line.size(); ++i)
            if (line[i - 1] == '-' || line[i - 1] == '"') line[i] = ToUpper(line[i]);
        ReplaceEach(line, " A ", " Aye ");
    });
}

void RewriteAddressLine(NormaliserContext& context) {
    RewriteWithin(context, [&] {
        std::string& line = context.currentLine;
        std::erase(line, '"');
        std::replace(line.begin(), line.end(), '-', ' ');
        context.pendingHeaderKeyword =
            line.ends_with(",\n") || line.ends_with(", \n") ? context.currentHeaderKeyword : int16_t(0);

        // Comments: the real names in parentheses after the addresses replace the line.
        const size_t colon = line.find(':');
        std::string head = line.substr(0, colon == std::string::npos ? 0 : colon + 1) + " ";
        std::string names;
        for (size_t from = 0;;) {
            const size_t at = line.find('@', from);
            const size_t open = at == std::string::npos ? at : line.find('(', at);
            const size_t close = open == std::string::npos ? open : line.find(')', open);
            if (close == std::string::npos) break;
            names += line.substr(open + 1, close - open - 1) + ", ";
            from = close + 1;
        }
        if (!names.empty()) line = head + names.substr(0, names.size() - 2);

        // Addresses are cut down to the names before them, at "<", then "@", then ".". The
        // positions here count from 1: end is where the current address ends (a " at ", a ","
        // or the end of the line) and carries over from one marker to the next.
        auto boundaryAfter = [&line](size_t after) {
            const size_t from = std::min(after, line.size());
            const size_t next = std::min(line.find(" at ", from), line.find(',', from));
            return next == std::string::npos ? line.size() + 1 : next + 1;
        };
        size_t end = line.size();
        if (const size_t word = line.find(" at "); word != std::string::npos) {
            end = word + 1;
        } else if (const size_t comma = line.find(','); comma != std::string::npos) {
            end = comma + 1;
        }
        for (char marker : {'<', '@', '.'}) {
            for (size_t m = line.find(marker, 1); m != std::string::npos; m = line.find(marker, 1)) {
                if (m + 1 < end)
                    line = TrimTrailingSpaces(std::string_view(line).substr(0, m)) + line.substr(std::min(end - 1, line.size()));
                end = std::min(boundaryAfter(end), line.size() + 1);
            }
        }
        ReplaceAll(line, "  ", " ");
        CapitaliseUpperCaseWords(context);

        // A name written as one word is cut before its capitals: JaneDoe becomes Jane Doe.
        if (const size_t c = line.find(':'); c != std::string::npos && c + 2 < line.size()) {
            const size_t nameEnd = std::min(line.find(" at ", c + 2), line.size());
            const std::string_view name = std::string_view(line).substr(c + 2, nameEnd - c - 2);
            if (!Contains(name, " ")) {
                for (size_t k = 1; k + 1 < name.size(); ++k) {
                    if (!IsLowerLetter(name[k])) {
                        // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
                        SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
                        line.insert(c + 2 + k, " ");
                        SV_GCC_FALSE_POSITIVE_END
                        break;
                    }
                }
            }
        }
        // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
        SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
        if (const size_t gateway = line.find("gateway"); gateway != std::string::npos) line.insert(gateway, " ");
        SV_GCC_FALSE_POSITIVE_END
    });
}

void CapitaliseUpperCaseWords(NormaliserContext& context) {
    std::string& line = context.currentLine;
    const std::string text = TrimLeadingSpaces(TrimTrailingSpaces(line)) + " ";
    std::string result;
    for (size_t from = 0; from < text.size();) {
        const size_t blank = text.find(' ', from);
        std::string word = text.substr(from, blank - from);
        from = blank + 1;
        if (word.empty()) continue;
        bool lowerCase = false;
        for (char c : word) lowerCase = lowerCase || IsLowerLetter(c);
        if (!lowerCase) word = word.substr(0, 1) + LowerCased(std::string_view(word).substr(1));
        if (!result.empty()) result += ' ';
        result += word;
    }
    line = result;
}

void HandleSubjectLine(NormaliserContext&) {}

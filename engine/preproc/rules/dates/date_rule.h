// The rule of the month and weekday abbreviations (tags month and day): Jan, Mar, Sat, Sun, We,
// Th ... are also words and names, so most are read as dates only beside a day number, another
// month or weekday, a year, a clock time or a date cue. A bare day number after an accepted month
// becomes an ordinal (Jan 5 reads January 5th).
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/preproc/normaliser_context.h"

inline constexpr std::string_view FullMonthNameList =
    "#january#february#march#april#may#june#july#august#september#october#november#december#";
inline constexpr std::string_view CapitalisedDateFormList =
    "#feb#apr#jun#jul#aug#sep#sept#oct#nov#mon#tues#tue#wed#thurs#thur#thu#fri#sa#th#";
inline constexpr std::string_view CapitalDateFormList = "#feb#jun#jul#aug#sep#sept#oct#mon#tues#tue#wed#thurs#thur#thu#fri#";
inline constexpr std::string_view LowerCaseDateFormList = "#feb#jun#jul#aug#sept#nov#mon#tue#tues#thurs#thur#thu#fri#";
// The last entry is the empty word.
inline constexpr std::string_view DateConjunctionList = "#and#&#nor#or#to#-#through##";
inline constexpr std::string_view RelativeDayList = "#yesterday#today#tomorrow#";
inline constexpr std::string_view DateCueList =
    "#approx#approximately#beginning#date#dates#during#ending#half#in#later#previous#prior#";
inline constexpr std::string_view ScheduleCueList = "#sent:#throughout#time:#times:#upcoming#coming#";
inline constexpr std::string_view OccasionList =
    "#morn#morning#afternoon#noon#eve#evening#night#nite#midnight#midnite#holiday#birthday#anniv#anniversary#"
    "edition#issue#";
inline constexpr std::string_view ClockCueList = "#at#by#before#after#exactly#";
inline constexpr std::string_view FinanceWordList =
    "#day#days#index#indices#future#futures#put#puts#call#calls#bill#bills#invoice#invoices#earnings#report#"
    "reports#statement#statements#harvest#harvests#crop#crops#monthly#";
inline constexpr std::string_view PunctuationWordList = "#.#,#;#:#(#[#!#?#/#-#&#+#";
// The "##" inside matches an empty word.
inline constexpr std::string_view SymbolWordList = "#$#%###@#";
inline constexpr std::string_view DayCueList = "#on#before#after#around#about#";
inline constexpr std::string_view SeasonCueList = "#on#before#after#any#alt#alternate#winter#spring#summer#fall#autumn#";
inline constexpr std::string_view ScheduleWordList =
    "#last#noon#breakfast#lunch#dinner#supper#tv#television#sports#movie#show#opening#closing#prices#hi#high#lo#"
    "low#Dow#S&P#quote#quotation#quotations#index#daily#";

void CheckDateAbbreviation(NormaliserContext& context, int word, uint16_t& accepted);

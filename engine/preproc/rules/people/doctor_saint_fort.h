// The rule of Dr., St. and Ft. and their plurals (tag title5): Doctor, Saint or Fort before a
// name, or Drive, Street or foot after a house number, a street name or a unit's number; a
// reading that cannot be decided between two capitalised words is spelled out.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/preproc/normaliser_context.h"

inline constexpr std::string_view FortNameList =
    "#benning#bragg#collins#dix#dodge#hood#knox#laramie#lauderdale#leavenworth#lee#meade#myers#pierce#"
    "riley#sumter#wayne#worth#ticonderoga#apache#bend#madison#smith#thomas#mchenry#";
// The last three: St. Petersburg, and the two ways "St. Pete" and "St. Peter" are written.
inline constexpr std::string_view SaintPlaceList =
    "#louis#paul#augustine#charles#joseph#thomas#bernard#lucia#helena#helens#andrews#alban's#clair#cloud#"
    "johns#croix#petersburg#pete#peter#";
// Surnames of people, real and fictional, who are commonly called Doctor.
inline constexpr std::string_view FamousDoctorList = "#seuss#jekyll#frankenstein#livingstone#spock#watson#zhivago#";
inline constexpr std::string_view CommonSurnameList =
    "#smith#johnson#williams#jones#brown#davis#miller#wilson#moore#taylor#";
inline constexpr std::string_view ApartmentWordList =
    "#apartment#apt#building#bldg#suite#ste#room#rm#condominium#condo#townhouse#th###box#drop#";
inline constexpr std::string_view SentencePunctuationList = "#.#,#!#?#:#;#-#&#";
inline constexpr std::string_view PeriodPunctuationList = "#. #..#";

void CheckDoctorSaintFortAbbreviation(NormaliserContext& context, int word, uint16_t& accepted);

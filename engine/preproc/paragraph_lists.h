// The word lists of the paragraph reading: frequent words read without any rule, all-capital
// words looked up as abbreviations even alone, and word pairs whose slash is read "or".
#pragma once

#include <array>
#include <string_view>

inline constexpr std::array<std::string_view, 2> CommonWordLists = {
    "#the#of#and#you#that#was#are#with#his#they#this#have#by#one#had#not#but#what#were#when#there"
    "#your#which#their#",
    "#will#each#about#out#them#then#she#many#some#these#would#other#into#more#two#like#time#could"
    "#make#than#been#now#did#down#only#find#water#very#after#words#call#where#most#know#has#",
};

inline constexpr std::string_view CapitalAbbreviationList = "#a#c#f#k#l#v#fyi#kb#kg#mb#mw#gb#kw#kwh#ww#wwi#wwii#";

inline constexpr std::string_view SlashPairList =
    "#he/she#him/her#his/hers#male/female#boy/girl#over/under#odd/even#forward/reverse"
    "#before/after#hot/cold#singular/plural#up/down#old/new#in/out#";

// The 24 part-of-speech lists. The entries are kept as the rules were tuned with them, some
// misspelt ones included; where a misspelt entry's correct spelling was missing from every list,
// it stands beside it (wherupon whereupon, deliverate deliberate, legistlate legislate, porduce
// produce, reconsidel reconsider, wnet went).
#include "engine/preproc/rules/part_of_speech_lists.h"

#include <algorithm>
#include <string>

#include "engine/preproc/string_helpers.h"
#include "platform/gcc_false_positive.h"

namespace {

// 1: pronouns, determiners and other function words.
constexpr std::string_view kPronouns =
    "#anyone#everyone#he#his#her#him#he's#himself#herself#i#it#its#i'm#i'd#i'll#i've#itself#my#me#"
    "much#myself#our#per#pre#re#so#she#such#someone#somebody#this#they#than#them#their#these#those#"
    "they'd#there#themselves#us#used#very#we#";
// 2: second-person pronouns, articles, auxiliaries and modals, negations, for/from/of.
constexpr std::string_view kAuxiliaries =
    "#you#your#you'd#you're#yourself#yourselves#be#can#have#the#a#an#am#for#from#of#shall#can't#"
    "cannot#couldn't#don't#didn't#isn't#not#never#won't#wasn't#wouldn't#may#must#might#are#been#"
    "could#had#has#is#should#was#were#will#would#";
// 3: quantifiers and coordinators.
constexpr std::string_view kQuantifiers =
    "#all#any#anything#both#double#each#every#either#everything#few#half#more#most#many#no#none#"
    "nothing#neither#some#several#something#and#but#nor#or#";
// 4: subordinators and sentence connectives.
constexpr std::string_view kConnectives =
    "#do#did#does#altho#although#because#even#furthermore#however#henceforth#if#insofar#inasmuch#"
    "moreover#since#that#then#though#thereby#therefore#thereupon#unless#while#whether#whereas#"
    "whereby#wherein#whenever#";
// 5: prepositions.
constexpr std::string_view kPrepositions =
    "#away#about#after#among#along#above#around#across#against#amongst#below#before#behind#beyond#"
    "beside#between#during#despite#except#into#inside#over#outside#throughout#upon#under#until#"
    "within#without#";
// 6: particles and short prepositions.
constexpr std::string_view kParticles =
    "#as#at#by#down#in#near#on#out#off#to#toward#through#with#up#wherever#wherupon#whereupon#"
    "wherefore#yet#";
// 7: wh-words.
constexpr std::string_view kWhWords = "#how#who#why#when#what#whom#which#where#whose#who'd#whoever#whatever#";
// 8: adverbs, first list.
constexpr std::string_view kAdverbsFirst =
    "#awhile#alternately#busily#changed#closely#cleanly#doubly#early#everywhere#forever#humbly#"
    "heavily#hastily#idly#irritably#just#justifiably#meanwhile#momentarily#now#notably#only#perhaps#"
    "probably#primarily#politically#rather#";
// 9: adverbs, second list.
constexpr std::string_view kAdverbsSecond =
    "#readily#subtly#somehow#separately#too#there#today#thereof#therein#visibly#well#wholly#";
// 10 to 24: verbs.
constexpr std::string_view kVerbs10 =
    "#ask#ally#apply#allow#argue#abuse#affix#adhere#aging#agreed#arrange#asleep#allege#addict#"
    "allies#assent#awaken#address#approve#analyze#augment#animate#agonize#analyse#abandon#alienate#"
    "activate#advertise#accompany#associate#";
// Each string piece ends with # and the next begins with a word, so the joined text has exactly
// one # between entries. A missing # at a join would fuse two words and neither would be found.
constexpr std::string_view kVerbs11 =
    "#attribute#accustom#ascertain#alternate#affiliate#acquiesce#appropriate#approximate#"
    "appropriated#administrate#bow#bled#being#begin#bring#break#bathe#become#bother#borrow#behave#"
    "beckon#bottom#bewilder#breathing#come#came#clear#";
// An entry may occur twice, as create does here; the lookup only asks whether it is present, so
// the repeat changes nothing.
constexpr std::string_view kVerbs12 =
    "#cover#close#create#climb#comply#cloth#compel#compete#caring#create#conduct#content#complete#"
    "combine#concert#convert#contest#confine#collect#compact#cherish#cleanse#conquer#curtail#"
    "console#crochet#consider#contrast#contract#";
// Only the forms written out are matched. Deal is not covered by dealt, nor drive by driven; each
// form that should count needs its own entry.
constexpr std::string_view kVerbs13 =
    "#conflict#compound#coincide#compress#commence#converse#construct#cooperate#conquered#"
    "contribute#correspond#coordinate#contradict#characterize#done#deny#defy#dyed#dove#doing#dealt#"
    "defer#deign#deter#detail#driven#desert#defect#";
constexpr std::string_view kVerbs14 =
    "#digest#dilute#diffuse#deafen#dreamt#detest#discard#diffuse#dialyze#default#dispatch#discover#"
    "develop#delegate#decrease#dissolve#discount#diminish#diagnose#decipher#deputize#duplicate#"
    "discharge#delineate#demarcate#distribute#";
// The order of entries within a list has no effect on the result, since the whole list is searched
// as text.
constexpr std::string_view kVerbs15 =
    "#deliverate#deliberate#deactivate#desegregate#deteriorate#enter#empty#equip#expel#excuse#"
    "escort#export#equate#echoed#exploit#extract#estimate#expedite#evaluate#elongate#endanger#"
    "elaborate#emphasize#economize#exaggerate#find#fled#forget#";
constexpr std::string_view kVerbs16 =
    "#fallen#forego#fulfill#ferment#frequent#go#get#got#give#gone#geld#going#given#gonna#graduate#"
    "held#house#hover#housed#hasten#heighten#homogenize#ignor#imply#infer#impact#insert#ignore#"
    "import#injure#indent#invent#insult#impinge#";
constexpr std::string_view kVerbs17 =
    "#indulge#invest#ironed#imagine#isolate#incline#invalid#itemize#implant#imprint#incense#"
    "increase#initiate#interfere#intervene#intrigue#interpret#implement#improvise#intercept#"
    "introduce#incorporate#interchange#jagged#jeopardize#";
constexpr std::string_view kVerbs18 =
    "#know#knead#let#lie#live#lead#lose#lounge#listen#losing#linger#lunged#loosen#labelled#"
    "legistlate#legislate#made#meant#misled#maintain#moderate#multiply#motivate#mobilize#memorize#"
    "memorise#marbleize#noting#negate#nourish#omit#obey#occur#";
// The lookup goes by spelling alone, so object, permit and present match here whether they are
// used as verbs or as nouns.
constexpr std::string_view kVerbs19 =
    "#object#oppose#occupy#offset#offend#ordain#outrun#orbit#observe#oppress#occlude#outgrow#"
    "objected#outspoken#orchestrate#put#paid#prove#permit#prefer#polish#pursue#preach#proven#"
    "pasted#punish#peruse#present#porduce#produce#project#perfect#";
// Forms of one verb can be spread over lists: project and perfect are in list 19, projected and
// perfected here. A range that covers only one of the two lists sees only part of them.
constexpr std::string_view kVerbs20 =
    "#prevent#proceed#protest#portray#pasting#purport#pollute#preside#pretest#progress#prophesy#"
    "permeate#projected#perfected#predicate#prosecute#progressed#prioritize#progresses#perfecting#"
    "read#reply#refer#rebel#rune#risen#recite#";
// Refund is also among the nouns of IsModifiedNoun. For such a word the result depends on which
// lookup the caller makes first.
constexpr std::string_view kVerbs21 =
    "#revere#relay#recap#record#refuse#reject#refund#ranged#resent#reside#relate#refill#repent#"
    "rebell#recess#remake#replay#retake#resell#resume#ranging#rebuild#recover#recount#rewrite#"
    "reckon#readapt#reelect#rescind#rethink#recheck#";
constexpr std::string_view kVerbs22 =
    "#recognize#represent#recommend#recording#reconcile#reiterate#reconsidel#reconsider#recuperate#"
    "rediscover#reestablish#see#say#sit#sat#sew#said#seem#says#sped#swam#skis#sown#start#seize#"
    "shove#sever#scour#saute#select#suited#survey#skiing#";
constexpr std::string_view kVerbs23 =
    "#subject#suggest#segment#suspect#satisfy#solicit#separate#syndicate#stabilize#subsidize#"
    "superimpose#subordinate#take#took#told#tell#tear#taste#think#threaten#transport#translate#"
    "transplant#use#undo#unite#upset#undergo#uniting#";
// The forms of be, have and do repeat entries of lists 2 and 4, so a lookup limited to the verb
// lists finds them too. Goes stands in this list alone.
constexpr std::string_view kVerbs24 =
    "#vibrate#won#wnet#went#want#wait#weigh#wind#write#wound#wasted#writhe#withdrew#withheld#"
    "withdraw#withdrawn#be#have#do#did#does#are#been#had#has#is#was#were#goes#";

}  // namespace

// List n is element n - 1, and callers select lists by these numbers, so inserting or reordering
// one changes what an existing range covers. The number of entries must stay in step with
// kPartOfSpeechListCount: too many do not compile, too few leave empty views at the end.
const std::array<std::string_view, kPartOfSpeechListCount> PartOfSpeechLists = {
    kPronouns,      kAuxiliaries, kQuantifiers, kConnectives, kPrepositions, kParticles, kWhWords, kAdverbsFirst,
    kAdverbsSecond, kVerbs10,     kVerbs11,     kVerbs12,     kVerbs13,      kVerbs14,   kVerbs15, kVerbs16,
    kVerbs17,       kVerbs18,     kVerbs19,     kVerbs20,     kVerbs21,      kVerbs22,   kVerbs23, kVerbs24,
};

// Looks for the word with a # on both sides, so only a whole entry matches: "#the#" is not found
// inside "#them#their#". Entries are lower case, and InflectMeasureUnit lowers the word before
// asking. An empty word gives "##", which occurs in no list. InflectMeasureUnit also asks here
// before IsModifiedNoun, so a word added to a list makes the unit before it count as a noun,
// whatever the noun lists say.
bool InPartOfSpeechLists(std::string_view word, int first, int last) {
    // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
    SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
    const std::string key = "#" + std::string(word) + "#";
    // The suppression ends right after the key is built, so it does not cover the search below.
    SV_GCC_FALSE_POSITIVE_END
    for (int n = std::max(first, 1); n <= std::min(last, kPartOfSpeechListCount); ++n) {
        // The range is inclusive and was clamped to the existing lists, so 0 to 99 searches 1 to
        // 24, and 10 to 24 only the verbs. Here 0 means no hit, unlike std::string_view::find,
        // where 0 is a hit at the start, such as "#ask#" in list 10.
        if (FindSubstring(PartOfSpeechLists[size_t(n - 1)], key) != 0) return true;
    }
    // Also the result when first is greater than last, as the loop then does not run.
    return false;
}

// The same lookup over the lists with two exceptions, both decided before the search: "creat"
// counts although no list holds it, and "goes" does not although list 24 does.
bool InMoneyPartOfSpeechLists(std::string_view word) {
    if (word == "creat") return true;
    // Must come before the lookup, which would otherwise find the entry and return true.
    if (word == "goes") return false;
    return InPartOfSpeechLists(word);
}

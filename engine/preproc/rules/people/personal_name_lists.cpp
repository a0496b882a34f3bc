// The personal-name lists: common surnames and male and female given names by initial, each a
// "#"-list of lower-case names. The names are the most frequent ones of the 1990 United States
// Census name-frequency lists (see README-personal-names.md).
#include "engine/preproc/rules/people/personal_name_lists.h"

namespace {

// Rows stand in alphabet order and are found by position, initial minus 'a', so "smith" belongs to
// row 18. Removing a row would still compile, but each later letter would shift by one and the
// last row would be left empty; a letter without names therefore keeps its row, with "##" as the
// list. Each row gives surnames, then male, then female names, and a name may be in several:
// "kelly" is in all three. Adjacent literals are joined, so each piece must end in "#": without it
// "allen" and "allison" would fuse into "allenallison". Apostrophes are dropped, as in "obrien".
constexpr InitialNames kNamesByInitial[26] = {
    {// a
        "#abbott#acevedo#acosta#adams#adkins#aguilar#aguirre#albert#alexander#alford#allen#"
         "allison#alston#alvarado#alvarez#anderson#andrews#anthony#armstrong#arnold#ashley#atkins#"
         "atkinson#austin#avery#avila#ayala#ayers#",
        "#aaron#adam#adrian#alan#albert#alberto#alex#alexander#alfred#alfredo#allan#allen#alvin#"
         "andre#andrew#andy#angel#anthony#antonio#armando#arnold#arthur#austin#",
        "#agnes#alice#alicia#allison#alma#amanda#amber#amy#ana#andrea#angela#anita#ann#anna#anne#"
         "annette#annie#april#arlene#ashley#audrey#",
    },
    {// b
        "#bailey#baird#baker#baldwin#ball#ballard#banks#barber#barker#barlow#barnes#barnett#barr#"
         "barrera#barrett#barron#barry#bartlett#barton#bass#bates#battle#bauer#baxter#beach#bean#"
         "beard#beasley#beck#becker#bell#bender#benjamin#bennett#benson#bentley#benton#berg#"
         "berger#bernard#berry#best#bird#bishop#black#blackburn#blackwell#blair#blake#blanchard#"
         "blankenship#blevins#bloom#bolton#bond#bonner#booker#boone#booth#bowen#bowers#bowman#"
         "boyd#boyer#boyle#bradford#bradley#bradshaw#brady#branch#bray#brennan#brewer#bridges#"
         "briggs#bright#britt#brock#brooks#brown#browning#bruce#bryan#bryant#buchanan#buck#"
         "buckley#buckner#bullock#burch#burgess#burke#burks#burnett#burns#burris#burt#burton#bush#"
         "butler#byers#byrd#",
        "#barry#ben#benjamin#bernard#bill#billy#bob#bobby#brad#bradley#brandon#brent#brett#brian#"
         "bruce#bryan#byron#",
        "#barbara#beatrice#bernice#bertha#bessie#beth#betty#beverly#bonnie#brenda#brittany#",
    },
    {// c
        "#cabrera#cain#calderon#caldwell#calhoun#callahan#camacho#cameron#campbell#campos#cannon#"
         "cantrell#cantu#cardenas#carey#carlson#carney#carpenter#carr#carrillo#carroll#carson#"
         "carter#carver#case#casey#cash#castaneda#castillo#castro#cervantes#chambers#chan#"
         "chandler#chaney#chang#chapman#charles#chase#chavez#chen#cherry#christensen#christian#"
         "church#clark#clarke#clay#clayton#clements#clemons#cleveland#cline#cobb#cochran#coffey#"
         "cohen#cole#coleman#collier#collins#colon#combs#compton#conley#conner#conrad#contreras#"
         "conway#cook#cooke#cooley#cooper#copeland#cortez#cote#cotton#cox#craft#craig#crane#"
         "crawford#crosby#cross#cruz#cummings#cunningham#curry#curtis#",
        "#calvin#carl#carlos#casey#cecil#chad#charles#charlie#chester#chris#christian#christopher#"
         "clarence#claude#clayton#clifford#clifton#clinton#clyde#cody#corey#cory#craig#curtis#",
        "#carla#carmen#carol#carolyn#carrie#catherine#cathy#charlene#charlotte#cheryl#christina#"
         "christine#cindy#clara#claudia#colleen#connie#constance#crystal#cynthia#",
    },
    {// d
        "#dale#dalton#daniel#daniels#daugherty#davenport#david#davidson#davis#dawson#day#dean#"
         "decker#dejesus#delacruz#delaney#deleon#delgado#dennis#diaz#dickerson#dickson#dillard#"
         "dillon#dixon#dodson#dominguez#donaldson#donovan#dorsey#dotson#dougherty#douglas#downs#"
         "doyle#drake#dudley#duffy#duke#dunbar#duncan#dunlap#dunn#duran#durham#dyer#",
        "#dale#dan#daniel#danny#darrell#darren#darryl#daryl#dave#david#dean#dennis#derek#derrick#"
         "don#donald#douglas#duane#dustin#dwayne#dwight#",
        "#dana#danielle#darlene#dawn#debbie#deborah#debra#delores#denise#diana#diane#dolores#"
         "donna#doris#dorothy#",
    },
    {// e
        "#eaton#edwards#eldridge#elliott#ellis#ellison#emerson#england#english#erickson#espinoza#"
         "estes#estrada#evans#everett#ewing#",
        "#earl#eddie#edgar#eduardo#edward#edwin#elmer#enrique#eric#erik#ernest#eugene#everett#",
        "#edith#edna#eileen#elaine#eleanor#elizabeth#ella#ellen#elsie#emily#emma#erica#erin#"
         "esther#ethel#eva#evelyn#",
    },
    {// f
        "#farley#farmer#farrell#faulkner#ferguson#fernandez#ferrell#fields#figueroa#finch#finley#"
         "fischer#fisher#fitzgerald#fitzpatrick#fleming#fletcher#flores#flowers#floyd#flynn#foley#"
         "forbes#ford#foreman#foster#fowler#fox#francis#franco#frank#franklin#franks#frazier#"
         "frederick#freeman#french#frost#fry#frye#fuentes#fuller#fulton#",
        "#felix#fernando#floyd#francis#francisco#frank#franklin#fred#freddie#frederick#",
        "#florence#frances#",
    },
    {// g
        "#gaines#gallagher#gallegos#galloway#gamble#garcia#gardner#garner#garrett#garrison#garza#"
         "gates#gay#gentry#george#gibbs#gibson#gilbert#giles#gill#gillespie#gilliam#gilmore#glass#"
         "glenn#glover#goff#golden#gomez#gonzales#gonzalez#good#goodman#goodwin#gordon#gould#"
         "graham#grant#graves#gray#green#greene#greer#gregory#griffin#griffith#grimes#gross#"
         "guerra#guerrero#guthrie#gutierrez#guy#guzman#",
        "#gabriel#gary#gene#george#gerald#gilbert#glen#glenn#gordon#greg#gregory#guy#",
        "#gail#georgia#geraldine#gertrude#gina#gladys#gloria#grace#",
    },
    {// h
        "#hahn#hale#haley#hall#hamilton#hammond#hampton#hancock#haney#hansen#hanson#hardin#"
         "harding#hardy#harmon#harper#harrell#harrington#harris#harrison#hart#hartman#harvey#"
         "hatfield#hawkins#hayden#hayes#haynes#hays#head#heath#hebert#henderson#hendricks#hendrix#"
         "henry#hensley#henson#herman#hernandez#herrera#herring#hess#hester#hewitt#hickman#hicks#"
         "higgins#hill#hines#hinton#hobbs#hodge#hodges#hoffman#hogan#holcomb#holden#holder#"
         "holland#holloway#holman#holmes#holt#hood#hooper#hoover#hopkins#hopper#horn#horne#horton#"
         "house#houston#howard#howe#howell#hubbard#huber#hudson#huff#huffman#hughes#hull#humphrey#"
         "hunt#hunter#hurley#hurst#hutchinson#hyde#",
        "#harold#harry#harvey#hector#henry#herbert#herman#howard#hugh#",
        "#hazel#heather#helen#holly#",
    },
    {// i
        "#ingram#irwin#",
        "#ian#isaac#ivan#",
        "#ida#irene#",
    },
    {// j
        "#jackson#jacobs#jacobson#james#jarvis#jefferson#jenkins#jennings#jensen#jimenez#johns#"
         "johnson#johnston#jones#jordan#joseph#joyce#joyner#juarez#justice#",
        "#jack#jacob#jaime#james#jamie#jared#jason#javier#jay#jeff#jeffery#jeffrey#jeremy#jerome#"
         "jerry#jesse#jessie#jesus#jim#jimmie#jimmy#joe#joel#john#johnnie#johnny#jon#jonathan#"
         "jordan#jorge#jose#joseph#joshua#juan#julian#julio#justin#",
        "#jackie#jacqueline#jamie#jane#janet#janice#jean#jeanette#jeanne#jennifer#jessica#jessie#"
         "jill#joan#joann#joanne#josephine#joy#joyce#juanita#judith#judy#julia#julie#june#",
    },
    {// k
        "#kane#kaufman#keith#keller#kelley#kelly#kemp#kennedy#kent#kerr#key#kidd#king#kinney#"
         "kirby#kirk#kirkland#kirkpatrick#klein#kline#knapp#knight#knowles#knox#koch#kramer#",
        "#karl#keith#kelly#ken#kenneth#kent#kevin#kirk#kurt#kyle#",
        "#karen#katherine#kathleen#kathryn#kathy#katie#kelly#kim#kimberly#kristen#kristin#",
    },
    {// l
        "#lamb#lambert#lancaster#landry#lane#lang#langley#lara#larsen#larson#lawrence#lawson#le#"
         "leach#leblanc#lee#leon#leonard#lester#levine#levy#lewis#lindsay#lindsey#little#"
         "livingston#lloyd#logan#long#lopez#lott#love#lowe#lowery#lucas#luna#lutz#lynch#lynn#"
         "lyons#",
        "#lance#larry#lawrence#lee#leo#leon#leonard#leroy#leslie#lester#lewis#lloyd#lonnie#louis#"
         "luis#",
        "#laura#lauren#laurie#leslie#lillian#lillie#linda#lisa#lois#loretta#lori#lorraine#louise#"
         "lucille#lucy#lynn#",
    },
    {// m
        "#macdonald#macias#mack#madden#maddox#maldonado#malone#mann#manning#marks#marquez#marsh#"
         "marshall#martin#martinez#mason#massey#mathews#mathis#matthews#maxwell#may#mayer#"
         "mayfield#maynard#mayo#mays#mcbride#mccall#mccarthy#mccarty#mcclain#mcclure#mcconnell#"
         "mccormick#mccoy#mccray#mccullough#mcdaniel#mcdonald#mcdonough#mcdowell#mcfadden#"
         "mcfarland#mcgee#mcgowan#mcguire#mcintosh#mcintyre#mckay#mckee#mckenzie#mckinney#"
         "mcknight#mclaughlin#mclean#mcleod#mcmahon#mcmillan#mcneil#mcpherson#meadows#medina#"
         "mejia#melendez#melton#mendez#mendoza#mercado#mercer#merrill#merritt#meyer#meyers#"
         "michael#middleton#miles#miller#mills#miranda#mitchell#molina#monroe#montgomery#montoya#"
         "moody#moon#mooney#moore#morales#moran#moreno#morgan#morin#morris#morrison#morrow#morse#"
         "morton#moses#mosley#moss#mueller#mullen#mullins#munoz#murphy#murray#myers#",
        "#manuel#marc#marcus#mario#marion#mark#marshall#martin#marvin#mathew#matthew#maurice#max#"
         "melvin#michael#micheal#miguel#mike#milton#mitchell#morris#",
        "#marcia#margaret#maria#marie#marilyn#marion#marjorie#martha#mary#maureen#megan#melanie#"
         "melinda#melissa#michele#michelle#mildred#monica#",
    },
    {// n
        "#nash#navarro#neal#nelson#newman#newton#nguyen#nichols#nicholson#nielsen#nieves#nixon#"
         "noble#noel#nolan#norman#norris#norton#nunez#",
        "#nathan#nathaniel#neil#nelson#nicholas#norman#",
        "#nancy#natalie#nicole#norma#",
    },
    {// o
        "#obrien#ochoa#oconnor#odom#odonnell#oliver#olsen#olson#oneal#oneil#oneill#orr#ortega#"
         "ortiz#osborn#osborne#owen#owens#",
        "#oscar#",
        "##",
    },
    {// p
        "#pace#pacheco#padilla#page#palmer#park#parker#parks#parrish#parsons#pate#patel#patrick#"
         "patterson#patton#paul#payne#pearson#peck#pena#pennington#perez#perkins#perry#peters#"
         "petersen#peterson#petty#phelps#phillips#pickett#pierce#pittman#pitts#pollard#poole#pope#"
         "porter#potter#potts#powell#powers#pratt#preston#price#prince#pruitt#pryor#puckett#pugh#",
        "#patrick#paul#pedro#perry#peter#philip#phillip#",
        "#pamela#patricia#paula#pauline#pearl#peggy#phyllis#",
    },
    {// q
        "#quinn#",
        "##",
        "##",
    },
    {// r
        "#ramirez#ramos#ramsey#randall#randolph#rasmussen#ratliff#ray#raymond#reed#reese#reeves#"
         "reid#reilly#reyes#reynolds#rhodes#rice#rich#richard#richards#richardson#richmond#riddle#"
         "riggs#riley#rios#rivas#rivera#rivers#roach#robbins#roberson#roberts#robertson#robinson#"
         "robles#rocha#rodgers#rodriguez#rodriquez#rogers#rojas#rollins#roman#romero#rosa#rosales#"
         "rosario#rose#ross#roth#rowe#rowland#roy#ruiz#rush#russell#russo#rutherford#rutledge#"
         "ryan#",
        "#rafael#ralph#ramon#randall#randy#raul#ray#raymond#reginald#rene#ricardo#richard#rick#"
         "ricky#robert#roberto#rodney#roger#roland#ron#ronald#ronnie#ross#roy#ruben#russell#ryan#",
        "#rachel#rebecca#regina#renee#rhonda#rita#roberta#robin#rosa#rose#rosemary#ruby#ruth#",
    },
    {// s
        "#salas#salazar#salinas#sampson#sanchez#sanders#sandoval#sanford#santana#santiago#santos#"
         "sargent#saunders#savage#sawyer#schmidt#schneider#schroeder#schultz#schwartz#scott#sears#"
         "sellers#serrano#sexton#shaffer#shannon#sharp#sharpe#shaw#sheldon#shelton#shepard#"
         "shepherd#sheppard#sherman#shields#short#silva#simmons#simon#simpson#sims#singleton#"
         "skinner#slater#sloan#small#smith#snider#snow#snyder#solis#solomon#sosa#soto#sparks#"
         "spears#spence#spencer#stafford#stanley#stanton#stark#steele#stein#stephens#stephenson#"
         "stevens#stevenson#stewart#stokes#stone#stout#strickland#strong#stuart#suarez#sullivan#"
         "summers#sutton#swanson#sweeney#sweet#sykes#",
        "#salvador#sam#samuel#scott#sean#sergio#seth#shane#shawn#sidney#stanley#stephen#steve#"
         "steven#",
        "#sally#samantha#sandra#sara#sarah#shannon#sharon#sheila#sherry#shirley#stacey#stacy#"
         "stephanie#sue#susan#suzanne#sylvia#",
    },
    {// t
        "#talley#tanner#tate#taylor#terrell#terry#thomas#thompson#thornton#tillman#todd#torres#"
         "townsend#tran#travis#trevino#trujillo#tucker#turner#tyler#tyson#",
        "#ted#terrance#terrence#terry#theodore#thomas#tim#timothy#todd#tom#tommy#tony#tracy#"
         "travis#troy#tyler#tyrone#",
        "#tamara#tammy#tanya#tara#teresa#terri#thelma#theresa#tiffany#tina#tonya#tracy#",
    },
    {// u
        "#underwood#upton#",
        "##",
        "##",
    },
    {// v
        "#valdez#valencia#valentine#valenzuela#vance#vang#vargas#vasquez#vaughan#vaughn#vazquez#"
         "vega#velasquez#velazquez#velez#villarreal#vincent#vinson#",
        "#vernon#victor#vincent#virgil#",
        "#valerie#vanessa#vera#veronica#vicki#victoria#virginia#vivian#",
    },
    {// w
        "#wade#wagner#walker#wall#wallace#waller#walls#walsh#walter#walters#walton#ward#ware#"
         "warner#warren#washington#waters#watkins#watson#watts#weaver#webb#weber#webster#weeks#"
         "weiss#welch#wells#west#wheeler#whitaker#white#whitehead#whitfield#whitley#whitman#"
         "whitney#wiggins#wilcox#wilder#wiley#wilkerson#wilkins#wilkinson#william#williams#"
         "williamson#willis#wilson#winters#wise#witt#wolf#wolfe#wong#wood#woodard#woods#woodward#"
         "wooten#workman#wright#wyatt#wynn#",
        "#wade#wallace#walter#warren#wayne#wesley#willard#william#willie#",
        "#wanda#wendy#willie#wilma#",
    },
    {// x
        "##",
        "##",
        "##",
    },
    {// y
        "#yang#yates#york#young#",
        "##",
        "#yolanda#yvonne#",
    },
    {// z
        "#zamora#zimmerman#",
        "#zachary#",
        "##",
    },
};

}  // namespace

// The table has internal linkage, so other code reaches it through this view. The span owns
// nothing and copies nothing; it stays valid because the table lives as long as the program. The
// extent of 26 is part of the type, so a table of another size would not compile here. Indexing a
// span is not checked, so a caller must make sure the initial is a lower-case letter from a to z
// before subtracting 'a': "oconnor" gives 14, while a digit or a capital would give an index
// outside the table.
const std::span<const InitialNames, 26> PersonalNameLists{kNamesByInitial};

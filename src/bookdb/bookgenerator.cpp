/*
 * Builds a synthetic book in memory from fixed seeds, so that one scale yields the same rows on
 * each call. Library compiles the sentence lists once into tokens, Writer expands them with random
 * draws, and SectionWriter strings the sentences into a Draft for each kind of section.
 * generateBook settles the pages first, then the kinds, then the places of the topic sentences,
 * and writes the text last. These stages draw from separate generators, but the text comes from
 * one sequence, so one draw more or less changes the text after it.
 */
#include "bookdb/bookgenerator.h"

#include "bookdb/booksource.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <numeric>
#include <unordered_map>
#include <vector>

// The book is built from sentence templates. "{name}" stands for a random
// entry of the list called name (entries may hold templates themselves),
// "{^name}" for the same with its first letter capitalised, and {R}, {V} and
// {Vs} for the worker, the visitor and the visitor's short name of a parable.
//
// The topic words (unity, patience, justice, radiance, fellowship) and the
// name Örenvald appear only in the lists named topic_* and orenvald, which are
// placed into a fixed number of sections: readers search for them and tests
// count them, so no other list may contain them, not even inside a longer word.

namespace {

// A list as written in the source. The entries are read as UTF-8, so this file must stay in that
// encoding. An entry given twice is drawn twice as often: "A Prayer for {occasion}" fills two of
// the four places in prayer_title. The entries member owns no strings or array of its own, so use
// a RawList by reference, as the loops in Library do.
struct RawList {
    const char *name;
    std::initializer_list<const char *> entries;
};

// clang-format off
const RawList TextLists[] = {
    // Names and attributes of the Divine.
    {"god_voc", {"Most Luminous One", "Ancient of Mornings", "Unseen Flame", "Keeper of the Lamp",
                 "Beloved of every seeking heart", "Lord of the Silent Dawn", "Gardener of souls",
                 "Fountain of the First Light", "Sovereign of the Hidden Names", "Lamp of the Worlds",
                 "Shepherd of the Stars", "Lord of the Unbroken Morning", "Lover of the wayfarer",
                 "Ocean of Compassion", "Maker of the evening and the morning", "Hearer of the silent cry"}},
    {"god_ref", {"the Most Luminous", "the Ancient of Mornings", "the Unseen Flame", "the Keeper of the Lamp",
                 "the Beloved", "the Gardener of souls", "the Lord of the Silent Dawn",
                 "the Fountain of the First Light", "the Lamp of the Worlds", "the Sovereign of the Hidden Names",
                 "the Shepherd of the Stars", "the One Who kindled the morning"}},
    {"god_short", {"God", "Lord", "Beloved", "Keeper", "Light", "Hope", "Refuge", "Shelter"}},
    {"god_attr", {"mercy", "bounty", "loving-kindness", "grace", "forgiveness", "providence", "tender care",
                  "guidance", "favour", "protection", "generosity", "compassion", "bestowals", "nearness",
                  "good-pleasure", "holy presence"}},
    {"god_title", {"All-Merciful", "Ever-Forgiving", "Most Bountiful", "Hearer of prayers", "All-Knowing",
                   "Ever-Watchful", "Most Generous", "Gentle Keeper", "Answerer of the lonely",
                   "Giver of every good gift", "Lord of the Unbroken Morning", "Friend of the friendless"}},
    {"god_epithet", {"All-Wise", "Most Compassionate", "Ever-Near", "Unfailing", "Most Tender", "Ever-Faithful",
                     "Lord of the Threshold"}},
    {"founder", {"Trevok", "the Bearer of the Lamp", "Trevok the Lamplighter"}},
    {"exemplar", {"Trevok", "the Herald Séveran", "the Bearer of the Lamp", "Élodan the Faithful",
                  "the blessed Ysmère", "the first companions"}},

    // Virtues, faults and the things of the world.
    {"virtue", {"mercy", "humility", "steadfastness", "kindness", "constancy", "detachment", "forbearance",
                "truthfulness", "gentleness", "devotion", "courtesy", "trustworthiness", "serenity",
                "compassion", "generosity", "wisdom", "gratitude", "purity", "reverence", "charity", "meekness",
                "hope", "faithfulness", "contentment", "sincerity", "loving service"}},
    {"fault", {"pride", "envy", "malice", "vain imaginings", "idle talk", "the love of praise", "backbiting",
               "greed", "heedlessness", "despair", "wrath", "covetousness", "the clamour of self",
               "the rust of resentment", "the veil of vanity", "the dust of worldly cares", "suspicion",
               "the bitterness of old grievances"}},
    {"vanity", {"the pursuit of empty names", "quarrels over the things that perish", "the counting of coins",
                "idle disputation", "the envy of your neighbours",
                "the gathering of honours that the grave will scatter", "the building of towers of sand"}},
    {"trial", {"affliction", "sorrow", "loneliness", "exile", "sickness", "long waiting", "loss"}},
    {"people", {"the stranger and the kinsman", "the people of every faith", "the poor and the weary",
                "your neighbours and your enemies", "the old and the young", "those who differ from you",
                "the merchant and the beggar"}},
    {"bad_word_effect", {"might wound a heart", "sows division", "stirs the embers of old quarrels",
                         "darkens the face of a friend", "shames the one who is already bowed"}},
    {"tongue_simile", {"a reed that bends to every wind", "a bird that flies before the hunter is ready",
                       "a lamp that is easily lit and easily blown out"}},

    // Images of the natural world.
    {"image", {"a lamp set upon a hill", "a reed through which the wind may sing", "a cup held out beneath the spring",
               "a field made ready for the sowing", "a mirror turned toward the morning",
               "a seed that trusts the winter soil", "a bird that sings before the dawn", "a well in a thirsty land",
               "a candle that spends itself to give light", "a harbour for the weary ship",
               "a thread in the loom of the Beloved", "a cedar that bends and does not break",
               "a river that forgets not the sea", "a garden enclosed by gentleness",
               "a bell that rings at the appointed hour"}},
    {"image_moral", {"it asketh nothing for itself and giveth all that it hath",
                     "it is silent, and yet all who pass are refreshed",
                     "it doth not choose whom it will serve",
                     "it is faithful in the small hour as in the great",
                     "its whole joy is to be used in the service of another"}},
    {"nature_thing", {"the opening of the almond blossom", "the wheeling of the stars", "the slow work of the tides",
                      "the silence of the snowfields", "the return of the swallows", "the ripening of the grain",
                      "the first light upon the mountains of Tüvalo", "the waters of the Niñara",
                      "the dew upon the grass", "the hush before the morning", "the salt wind of Åsvelde"}},
    {"nature_image", {"the almond tree, which blossoms while the frost is still upon the ground",
                      "the river that wears away the stone, not by force but by constancy",
                      "the moth that circles the candle and is not afraid",
                      "the seed that lies long in darkness before it sees the sun",
                      "the mirror, which hath no light of its own and yet shineth",
                      "the swallow that finds its way home across a thousand miles of sea",
                      "the wheat that bows its head when it is heavy with grain",
                      "the well, whose water is sweetest where it is deepest",
                      "the lamp, which is honoured not for its clay but for its flame",
                      "the night, which is the mother of the morning",
                      "the salt marshes of Mérune, where the tide comes and goes and the reeds still stand",
                      "the snow upon the heights of Tüvalo, which feeds the rivers of the plain"}},
    {"time", {"hour before dawn", "cool of the evening", "watches of the night", "first hour of the day",
              "stillness of noon", "days of the Fast"}},
    {"time_title", {"Hour before Dawn", "Cool of the Evening", "Watches of the Night", "First Hour of the Day",
                    "Days of the Fast", "Eve of the Feast"}},

    // Places and people of the faith.
    {"place", {"Tüvalo", "Niñara", "Åsvelde", "Çelimar", "Ázhura", "Varèn", "Mérune", "Köhra", "Falåne", "Sélidor"}},
    {"place_phrase", {"the villages of Ázhura", "the shores of Åsvelde", "the high valleys of Tüvalo",
                      "the banks of the Niñara", "the gates of Çelimar", "the towers of Varèn",
                      "the marshes of Mérune", "the mines of Köhra", "the orchards of Falåne",
                      "the salt roads of Sélidor"}},
    {"recipient", {"the beloved friend Élodan", "the handmaid of the Lamp, Ysmère", "the youth Açelin",
                   "the steadfast Jorèl", "Tobrün the ferryman", "Miñaro, servant of the Threshold",
                   "the physician Hélvar", "the widow Oršeline", "the teacher Dañel"}},
    {"addressee", {"friends of the Lamp", "dwellers in the dust", "who have heard the call of the morning",
                   "who dwell upon the shores of Åsvelde", "lovers of the Beloved", "servants of the Unseen Flame",
                   "who keep the night watches", "who are rich in the things of this world",
                   "who labour in the orchards of Falåne", "companions of the Herald",
                   "children of the Covenant of Light", "wayfarers upon the salt roads of Sélidor",
                   "who have been scattered among the nations", "that are young in years", "that are weary"}},
    {"greet", {"thy mother and thy household", "the friends in {place}", "the children who learn the verses",
               "all who gather in thy house on the days of the Feast", "the elders of {place}",
               "the one who carried thy letter"}},

    // Prayers.
    {"prayer_title", {"A Prayer for {occasion}", "A Prayer for {occasion}", "A Supplication for {occasion}",
                      "Invocation for {occasion}"}},
    {"occasion", {"the Morning Watch", "Travellers", "the Sick", "Those Who Have Passed On", "the Children",
                  "Steadfastness", "Forgiveness", "the Evening Hour", "the Household", "Those in Prison",
                  "the Beginning of the Fast", "Healing", "the Newly Wed", "the Lonely", "Those at Sea"}},
    {"prayer_open", {"O {god_voc}! {praise}", "O my {god_short}, O my {god_short}! {praise}",
                     "Praised be Thou, O {god_voc}! {praise}", "O Thou Who art the {god_title}! {praise}"}},
    {"praise", {
        "Thou art He Whose name is the first word spoken by the morning and the last word whispered by the night.",
        "All things that are stand at Thy threshold, and every breath is a petition before Thy face.",
        "Thou hast kindled the lamp of being in the darkness of nothingness, and hast set a spark of Thy love within the heart of every creature.",
        "How can I praise Thee, when every word I utter was first a gift from Thy hand?",
        "The mountains of Tüvalo bow before Thy majesty, and the waters of the Niñara murmur Thy remembrance.",
        "Thou art the hidden Treasure of the worlds and the nearest of all that is near.",
        "Every star that wheels above the plains of Ázhura is a letter of Thy name, and every dawn is a page of Thy book.",
        "I know not how to speak to Thee, save with the tongue of longing that Thou Thyself hast given me.",
        "Before the hills were raised Thou wert, and when the seas are dry Thou shalt be, unchanging in Thy tenderness.",
        "Thou hast called me out of the sleep of heedlessness and set my feet upon the road that leadeth to Thee."}},
    {"petition", {
        "Cleanse my heart of {fault}, and adorn it with the garment of {virtue}.",
        "Grant that I may walk in the path of {virtue}, even as {exemplar} walked in the days of the Lamp.",
        "I have turned my face toward Thee, and my hope is fixed upon Thy {god_attr}.",
        "Suffer me not to be shut out from the shelter of Thy {god_attr}, nor to be numbered among the heedless.",
        "Make me as {image}, that I may {devotional_act}.",
        "Thou seest me, O my {god_short}, {lowly_state}, and Thou knowest {secret_thing}.",
        "Open mine eyes, that I may behold Thy signs in {nature_thing}.",
        "Let my tongue be {tongue_desc}, and my hands {hands_desc}.",
        "Number me among those who {blessed_act}.",
        "Remember, O {god_short}, Thy servants in {place_phrase}, who {hardship}.",
        "Shield them from {danger}, and gather them beneath the canopy of Thy {god_attr}.",
        "Forgive me, O {god_voc}, the days I have spent in {vanity}, and the nights in which I forgot Thee.",
        "Teach me to be content with what Thou hast apportioned, and to rejoice in the portion of my neighbour.",
        "When the hour of my departure cometh, let me go out from this world as {departure_image}.",
        "Kindle in my breast a fire that the waters of {trial} cannot quench.",
        "Bind my heart to Thy friends, and let no word of mine that {bad_word_effect} ever pass my lips.",
        "I am a beggar at Thy door — turn me not away, for Thou art the {god_title}.",
        "Lift from my shoulders the burden of {fault}, and set upon them the light yoke of Thy service.",
        "Give me eyes that see in every stranger a guest of Thy house.",
        "Let the remembrance of Thee be my bread in the morning and my lamp in the evening.",
        "I have no merit to plead, O {god_short}; I plead only Thy {god_attr}, which hath never failed the one who asked.",
        "Where I have wounded, let me heal; where I have taken, let me restore; where I have been silent, let me speak Thy praise."}},
    {"devotional_act", {"reflect Thy light upon the darkened places", "bear Thy fragrance to the lonely",
                        "serve Thy servants without weariness",
                        "speak Thy praise in the market-place and in the quiet room alike",
                        "carry water to the thirsty and bread to the hungry", "tend the lamps of Thy house",
                        "comfort those who mourn", "walk the long road without complaint"}},
    {"lowly_state", {"poor and lowly at Thy door", "a stranger in a far country", "weary from the road",
                     "bowed beneath the weight of my failings", "empty-handed and yet full of longing",
                     "trembling before the greatness of Thy name", "like a moth that circles the flame"}},
    {"secret_thing", {"the secrets hidden in my breast", "what I have not dared to speak",
                      "the longing that I cannot name", "the tears that no one hath seen",
                      "the hopes that I have buried in the night"}},
    {"tongue_desc", {"a fountain of kindly words", "slow to wound and swift to bless", "a herald of Thy remembrance",
                     "truthful in the market-place", "silent when silence is a mercy"}},
    {"hands_desc", {"ready for every good work", "open to the stranger", "steady in the service of Thy friends",
                    "clean of all that is unlawful", "busy in the fields of Thy love"}},
    {"blessed_act", {"have turned toward Thee in the watches of the night",
                     "have forgotten themselves in the remembrance of Thee", "have held fast to Thy cord",
                     "have carried Thy lamp through the storm", "have not wearied in Thy path",
                     "have opened their doors to the wanderer", "have found their rest in Thy good-pleasure"}},
    {"hardship", {"have been scattered by the winds of adversity", "labour in the heat of the day and find no rest",
                  "are held in prison for the love of Thy name", "have lost their homes and their fields",
                  "watch beside the beds of the sick", "wait through the long winter for tidings of Thee"}},
    {"danger", {"the snares of the faithless", "the storms of the sea and the storms of the heart",
                "the darkness that creeps upon the careless", "every grief that bows the soul",
                "the whisperings of the insincere", "the cold of the long night"}},
    {"departure_image", {"a guest who leaves a lighted house", "a traveller who hath reached the inn at evening",
                         "a river that finds the sea at last", "a lamp carried into a brighter room"}},
    {"prayer_close", {"Verily, Thou art the {god_title}, the {god_epithet}.",
                      "Thou art, in truth, the {god_title}, and there is no refuge save in Thee.",
                      "Thou art the {god_title}; in Thy hand are the keys of every door.",
                      "Praised be Thou, Who art the {god_title} and the {god_epithet}.",
                      "Glory be to Thee, Thou Who art the hope of them that have no other hope."}},

    // Exhortations.
    {"exhort_title", {"Words of Counsel", "A Call to the Wakeful", "To the Friends of the Lamp",
                      "Counsels for the Road", "An Exhortation to the Faithful"}},
    {"exhort_open", {"O ye {addressee}! {exhortation}", "Hearken, O ye {addressee}! {exhortation}",
                     "O ye {addressee}, give ear! {exhortation}"}},
    {"exhortation", {
        "Cast away {fault}, and cleave unto {virtue}.",
        "Let your deeds be your witnesses, for the tongue is {tongue_simile}.",
        "Know ye that {truth}.",
        "Be ye as {image}, for {image_moral}.",
        "Waste not your days in {vanity}; the hour is near when {eschatology}.",
        "Consort with {people} in a spirit of {virtue}, and speak no word that {bad_word_effect}.",
        "He who {good_act} shall {reward}, and he who {bad_act} shall {loss}.",
        "Thus hath the Pen of {founder} written upon the {scroll}, that ye may {purpose}.",
        "Arise, and {arise_act}, for {arise_reason}.",
        "Let not {fault} find a dwelling in your houses, nor {fault} a seat at your tables.",
        "Each one of you is {image}: neglect not the gift that hath been entrusted to you.",
        "Sweeten the bitter cup of the sorrowful with {virtue}, and lighten the load of the weary with your own hands.",
        "Turn your faces toward the morning, for the night hath lasted long enough.",
        "Do not say, “Tomorrow I will serve”; the day that is given is this day.",
        "Hold fast to the cord of {virtue}, and ye shall not stumble though the road be dark.",
        "Honour your parents, shelter the orphan, and speak gently to the one who speaketh harshly to you.",
        "Happy the hands that build and do not boast, and happy the hearts that give and do not count.",
        "Guard your eyes from the faults of others – they are heavy enough to carry in yourselves."}},
    {"truth", {"the soul is a lamp whose oil is love",
               "the world and all that is in it shall pass as the shadow of a cloud",
               "every deed is a seed, and the harvest is certain", "the door of return is never shut",
               "the smallest kindness is weighed in the balance of {god_ref}",
               "the one who serveth is greater than the one who is served",
               "the heart that is emptied of self is filled with light",
               "the road to the Beloved begins at the threshold of your own house",
               "the tears of the penitent are dearer than the praises of the proud",
               "no labour done in love is ever lost, though no eye beholds it"}},
    {"eschatology", {"the lamps of the proud shall be put out", "every hidden thing shall be brought into the light",
                     "ye shall be asked what ye did with the days that were lent to you",
                     "the morning of reckoning shall dawn upon the valleys",
                     "the veils shall be lifted from every face"}},
    {"good_act", {"shelters the stranger", "keeps faith in the dark hour", "forgives before he is asked",
                  "feeds the hungry in secret", "speaks the truth when it costs him dearly"}},
    {"reward", {"find his own door open in the day of need", "be remembered at the Threshold",
                "walk in a light that does not fail", "never lack for friends", "be given rest at evening"}},
    {"bad_act", {"hoards his bread", "mocks the lowly", "breaks his word", "sows quarrels among brothers",
                 "turns the widow from his gate"}},
    {"loss", {"find his storehouses empty", "be left alone at evening", "stumble in a night of his own making",
              "learn too late the worth of what he scorned", "seek a friend and find none"}},
    {"scroll", {"Tablet of the Morning", "scroll of the Covenant", "leaves of this Book", "Tablet of the Threshold"}},
    {"purpose", {"know the way in the hour of darkness", "remember your Lord when ye are prosperous",
                 "be a comfort to one another", "walk upright among the nations"}},
    {"arise_act", {"kindle your lamps", "go out into the fields", "rebuild what the storm hath broken",
                   "carry the tidings to every village"}},
    {"arise_reason", {"the day is short and the harvest is great", "the Beloved hath called you by name",
                      "the night is far spent and the morning is near", "the friends are waiting at the gate"}},
    {"exhort_close", {"This is the counsel of {founder} unto you, if ye be of them that ponder.",
                      "Give ear to these words and hide them in your hearts, as the seed is hidden in the furrow.",
                      "Thus have we counselled you; upon you be the glory of {god_ref}.",
                      "Whoso heedeth this counsel, his lamp shall never lack for oil."}},

    // Parables. {R} is the worker, {V} the visitor, {Vs} the visitor named again.
    {"role", {"weaver", "potter", "ferryman", "lamplighter", "shepherd", "gardener", "fisherman", "stonemason",
              "baker", "scribe", "beekeeper", "miller", "watchman", "physician", "cartwright", "well-digger"}},
    {"visitor", {"a traveller from Köhra|the traveller", "an old man with a staff|the old man",
                 "a learned man of Varèn|the learned man", "a child from the neighbouring village|the child",
                 "a rich merchant of Çelimar|the merchant", "a stranger whose face was hidden|the stranger",
                 "a disciple of Séveran|the disciple", "a soldier returning from the wars|the soldier"}},
    {"par_open", {"There was once a {R} in {place_phrase} {trait}.",
                  "In the days of the Herald Séveran there lived in {place_phrase} a {R} {trait}.",
                  "It is told that there was a {R} of {place} {trait}."}},
    {"trait", {"who had laboured for forty years and had never once been heard to complain",
               "whose house was small but whose door was never shut",
               "who kept a lamp burning in the window through every night of the year",
               "whose hands were famed throughout the land for their skill",
               "who was poor in goods and rich in contentment", "who rose each day before the swallows"}},
    {"par_work", {"Each morning the {R} rose before the sun and {task}, and each evening gave thanks for {small_thing}.",
                  "The neighbours laughed at the {R}, saying that so much care for so small a wage was folly; but the {R} went on as before.",
                  "Year followed year, and the {R} grew old in the work, yet the work was done each day as though it were the first."}},
    {"task", {"set about the day’s labour with a song", "swept the threshold and opened the shutters to the light",
              "went down to the river to draw water for the household and for the stranger",
              "made ready the tools of the trade with as much care as if they were sacred vessels",
              "laid out bread for whoever might pass"}},
    {"small_thing", {"the bread upon the table", "the strength of two hands", "the light that had lasted the day",
                     "a roof against the rain", "the friends who had passed by the door"}},
    {"par_visit", {"One day {V} came to the {R} and asked: “{question}”",
                   "Then {V} stopped at the door of the {R} and said: “{question}”"}},
    {"question", {"Why do you toil so, when the reward is so small?",
                  "Your labour is humble and no one will remember your name. Why do you sing at your work?",
                  "I have travelled far to learn the secret of your peace. Will you tell it to me?",
                  "Leave this drudgery and come with me to the city, where there is gold for the taking. Why do you stay?",
                  "What profit is there in a lamp that no one sees?",
                  "Are you not weary of giving to those who give nothing in return?"}},
    {"par_answer", {"The {R} was silent for a while, and then answered: “{answer}”",
                    "The {R} smiled and said: “{answer}”"}},
    {"answer", {"The reward is not in the wages but in the work, for I do it in remembrance of the Beloved.",
                "My name is written where no rain can wash it away; why should I carve it in the market-place?",
                "I do not labour for the wage. I rise each morning as though the Beloved were waiting at my door.",
                "If a single traveller finds the road by my lamp, then the night was not wasted.",
                "Gold is heavy, and the road to the Beloved is steep. I would rather travel light.",
                "My teacher once told me, ‘{short_saying}’, and I have found it to be true.",
                "When I give, I am not emptied; I am made room for."}},
    {"short_saying", {"The hand that gives is never empty for long", "Serve in the dark as you would serve in the light",
                      "A lamp does not ask who will read by it",
                      "The Beloved is nearest to the one who forgets to look for reward"}},
    {"par_after", {"{^Vs} went away pondering these words, and in the seasons that followed was often seen at the door of the {R}, learning the work.",
                   "{^Vs} was ashamed, and sat down at the {R}’s side, and did not leave until the evening.",
                   "Then {Vs} wept, for the answer had reached a place in the heart that no argument had ever touched.",
                   "{^Vs} said nothing, but the next morning the {R} found a second lamp burning beside the first."}},
    {"par_moral", {"Thus is it with the soul that serveth without seeking reward: {moral}.",
                   "O friends, consider the {R}, and learn that {moral}.",
                   "Whoso hath understood this parable hath found the key of {virtue}, and that key openeth every door.",
                   "So also is the servant of {god_ref}: {moral}."}},
    {"moral", {"a lamp loses nothing by lighting another", "the Beloved counteth every hidden labour",
               "the humblest work becometh a prayer when it is offered with a pure heart",
               "true wealth is that which no thief can carry away",
               "the road is long, yet every step upon it is already a homecoming"}},

    // Meditations.
    {"med_title", {"A Meditation for the {time_title}", "Meditation on {med_theme}", "On {med_theme}"}},
    {"med_theme", {"the Almond Tree", "the Moth and the Candle", "the River and the Stone", "the Mirror",
                   "the Seed", "Silence", "the Well", "the Swallows", "the Night Watch"}},
    {"med_open", {"Consider {nature_image}.", "Behold {nature_image}.",
                  "Look, O seeker, upon {nature_image}."}},
    {"med_lesson", {"So too the heart that would receive the light must first be emptied of its shadows.",
                    "Even so the soul is tried in the dark, that it may know the worth of the dawn.",
                    "In the same manner the servant of the Beloved grows by giving and is diminished by hoarding.",
                    "Thus the seeker learns that what is hidden is not lost, and what is given is not gone.",
                    "Likewise the one who bows in humility is raised, and the one who stands in pride is bent by every wind."}},
    {"med_dash", {"The world offers many cups — cups of honour, of pleasure, of power — but only one quenches the thirst of the spirit.",
                  "Silence is not emptiness — it is the room in which the Beloved speaks.",
                  "Every dawn is a letter — unsealed, unread, and addressed to thee.",
                  "The Lamp was not given to be hidden — it was given to be carried.",
                  "From Ázhura to Mérune – a journey of many days – the pilgrims sang the same verse at every halt."}},
    {"med_still", {"Sit in stillness in the {time}, and ask of thy heart: “{heart_question}”",
                   "In the {time}, when the house is quiet, say to thyself: “{heart_question}”"}},
    {"heart_question", {"What have I given today, and what have I withheld?", "Whom have I forgotten in my prayers?",
                        "Where have I sought my own glory?", "To whom do I owe a word of kindness?",
                        "What burden have I laid upon another that I might have carried myself?"}},
    {"med_finding", {"He who ponders these things in sincerity shall find {finding}.",
                     "Whoso pondereth these things with an honest heart shall find {finding}."}},
    {"finding", {"that the door he sought was open all along", "a spring of sweet water beneath the dry ground of his days",
                 "that his sorrow hath become a teacher", "the Beloved waiting in the place where he least expected"}},
    {"med_general", {"The soul is like {image}; its worth is in what it receives and what it gives away.",
                     "When the wind of trial bloweth, the shallow-rooted tree is overthrown, but the tree whose roots go deep is only pruned.",
                     "The light that falleth upon the mountains of Tüvalo falleth also upon the smallest pebble in the valley.",
                     "There is no night so long that it hath not a dawn appointed to it.",
                     "Whoso seeketh the Beloved in the far places shall find that He was in the near places all along.",
                     "The heart that remembereth is never wholly alone, even in the deserts of Ázhura.",
                     "In the stillness between two breaths there is room enough for the whole of heaven.",
                     "As the potter’s wheel turneth, so do the seasons of the soul – now rising, now falling, and always being shaped.",
                     "The lamp is lit in one house, and a whole street finds its way."}},

    // Tablets: letters of counsel to the faithful.
    // In a tablet {R} is its recipient.
    {"tab_title", {"Tablet to {R}", "A Letter to {R}", "Tablet of Consolation", "Tablet of the Threshold"}},
    {"tab_open", {"To {R}, in {place_phrase}: the glory of {god_ref} rest upon thee.",
                  "Upon {R} be the peace of {god_ref} and the remembrance of the friends."}},
    {"tab_letter", {"Thy letter hath reached us — {letter_desc} — and we read it in the {time}, and our heart rejoiced.",
                    "We have received thy words — {letter_desc} — and have laid them before the Threshold."}},
    {"letter_desc", {"a letter fragrant with devotion", "a small page and yet heavy with longing",
                     "written in haste and yet with a steady hand", "carried across the mountains by a weary messenger"}},
    {"tab_body", {"Thou hast asked concerning {topic_question}. Know thou that {truth}.",
                  "Grieve not over what hath befallen thee in {place_phrase}, for {consolation}.",
                  "We have heard of thy services, and we have mentioned thy name in the {time} at the Threshold.",
                  "Say to the friends: “{say_what}”",
                  "The days of {trial} are numbered, but the days of {god_attr} are without number.",
                  "Be thou as {image}, and let the friends see in thee a sign of {virtue}.",
                  "Thou didst write that thy strength is small; know that {god_ref} chooseth the small to do great things."}},
    {"topic_question", {"the meaning of the Lamp", "the life that cometh after this life",
                        "the duty of the faithful toward the stranger", "the hours of prayer", "the reason for trials",
                        "the station of the Herald Séveran", "the rites of the Feast"}},
    {"consolation", {"every tear shed in the path of the Beloved becometh a pearl in the treasury of the Kingdom",
                     "the winter of thy trials is the forerunner of a spring that shall not pass",
                     "{god_ref} hath not forgotten thee for a single moment",
                     "what was taken from thy hands hath been laid up where no thief can reach"}},
    {"say_what", {"Be ye as the fingers of one hand and the drops of one river.",
                  "Let each of you be a lamp to the others, and none of you a shadow.",
                  "The road is long, but it is walked one step at a time.",
                  "Open your doors at evening, for ye know not which guest is sent."}},
    {"tab_close", {"Convey our loving greetings to {greet}, and know that thou art remembered in every hour of prayer.",
                   "Greet {greet} on our behalf, and be thou assured of our prayers."}},
    {"tab_date", {"Written in the {ordinal} year of the Lamp, in the month of {month}, days {day_range}.",
                  "Given at {place} in the {ordinal} year of the Lamp, month of {month}, days {day_range}."}},
    {"ordinal", {"third", "seventh", "twelfth", "nineteenth", "twenty-fourth", "thirty-first", "forty-second"}},
    {"month", {"Dawn", "Splendour", "Harvest", "the Lamp", "Snows", "Ázhar", "Séla"}},
    {"day_range", {"3–7", "9–12", "11–14", "15–19", "19–21", "22–26", "27–29"}},

    // Short verses.
    {"verse", {"Know ye that {truth}. {med_general}", "{med_general} {exhortation}", "{med_dash}",
               "{med_lesson} {med_general}"}},

    // Topic words: each template holds its word once, as a whole word, either
    // between blanks or directly before punctuation. Placed by position, not
    // at random, so that both forms always occur.
    {"topic_unity", {"Know ye that the unity of hearts is the lamp of this Day.",
                     "Strive, then, for unity, and let no word of division pass your lips.",
                     "This is the garment that {founder} hath woven for you: the garment of unity.",
                     "The friends who gathered in {place_phrase} were a sign of unity to all who passed."}},
    {"topic_patience", {"Be clothed in patience as the mountain is clothed in snow.",
                        "He that waiteth upon the Dawn hath need of patience, for the night is long.",
                        "Of all the virtues that {founder} praised, the root of the others is patience.",
                        "Bear thy trials with patience and with a smiling face."}},
    {"topic_justice", {"Let justice be the measure of all your dealings in the market-place.",
                       "Walk ye in the way of justice, and ye shall not be ashamed in the day of reckoning.",
                       "The poor of {place_phrase} cry out for justice.",
                       "He who defendeth the orphan hath upheld justice, and his name is written at the Threshold."}},
    {"topic_radiance", {"The radiance of the Lamp shall not be hidden beneath any bushel of the world.",
                        "Behold how the faces of the faithful are clothed in radiance; they have drunk from the Fountain of the First Light.",
                        "Turn thy face toward the morning, and gaze upon its radiance.",
                        "Every act of {virtue} adds to the radiance of the soul, as oil adds to the flame."}},
    {"topic_fellowship", {"Gather ye in fellowship on the days of the Feast, and let no one be left at the gate.",
                          "Break the bread of fellowship with the stranger, for he too is a guest of {god_ref}.",
                          "The table of the faithful is a table of fellowship.",
                          "Sweet is the fellowship of those who remember the Beloved together."}},

    // A holy place written in three letter cases, for case-insensitive search.
    {"orenvald", {"Blessed is the one who hath walked in the gardens of Örenvald, where the Herald Séveran first lifted up the Lamp.",
                  "Every heart that is emptied of self becometh an örenvald, a walled garden in which the Beloved delights to walk.",
                  "Upon the lintel of the eastern gate it is carved: ÖRENVALD, THE GARDEN OF THE FIRST LIGHT.",
                  "The pilgrims who came to Örenvald brought nothing with them but their longing, and they went away rich.",
                  "Make of thy house an örenvald, and of thy table a place of welcome."}},
};
// clang-format on

// A 64-bit splitmix generator: fixed, fast, and the same on every platform.
class Random {
public:
    // Equal seeds give equal sequences, which is what makes the book repeatable. Zero works as a
    // seed too, since next() adds a constant before it mixes.
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    // Each call moves the state on by one step and returns a scrambled copy of it; the state
    // itself is not scrambled.
    std::uint64_t next()
    {
        // The sum wraps at 64 bits, which is defined for unsigned numbers. The added constant is
        // odd, so the state runs through all 64-bit values before it repeats. A change to a
        // constant or a shift here changes the whole book.
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    /// 0..n-1 (n > 0).
    int below(int n) { return int(next() % std::uint64_t(n)); }
    /// lo..hi inclusive.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    /// True with the given chance in percent.
    bool percent(int chance) { return below(100) < chance; }

private:
    // A copied generator would replay the same numbers, so Writer and SectionWriter hold
    // references and draw from one shared sequence.
    std::uint64_t m_state;
};

// The values index Writer::cast, and VariableCount is its size. A new variable therefore goes
// before VariableCount, and needs its own branch in Library::compile and a value in the cast
// before a template uses it.
enum Variable { WorkerVar, VisitorVar, VisitorShortVar, VariableCount };

// One piece of a compiled template: literal text when list and variable are both -1, otherwise a
// slot to be filled. compile sets just one of the two numbers for a slot and leaves its text
// empty.
struct Token {
    // Filled for literal pieces; an empty text in a slot is what lets Writer::expand drop a slot
    // that lies too deep.
    QString text;
    // The list's number in Library, or -1 when the piece is not a list slot.
    int list = -1;
    // A Variable, or -1; Writer::expand looks at it before it looks at list.
    int variable = -1;
    // Set for a slot written with "^": the first letter of whatever fills the slot is raised, not
    // that of the slot's name.
    bool capital = false;
};
using Template = std::vector<Token>;

/// All lists, with their templates split into literal text and slots once.
class Library {
public:
    // Runs over TextLists twice, and the second run compiles what the first one numbered. List
    // names must be unique, because a second list of the same name would take over the entry in
    // m_index.
    Library()
    {
        // Names first, so that templates can refer to lists defined after them.
        for (const RawList &raw : TextLists) {
            // The size is read before the list is added, so the first list gets number 0 and the
            // number stays equal to the list's place in m_lists.
            m_index.insert(QString::fromUtf8(raw.name), int(m_lists.size()));
            m_lists.emplace_back();
        }
        // Counts along with the second pass over the same table, so m_lists[i] is the list that
        // the first pass numbered i.
        int i = 0;
        for (const RawList &raw : TextLists) {
            for (const char *entry : raw.entries)
                m_lists[i].push_back(compile(QString::fromUtf8(entry)));
            ++i;
        }
    }

    // An unknown name gives -1. Writer turns that into the visible text "{unknown list}" instead
    // of using it as an index.
    int id(const char *name) const { return m_index.value(QString::fromUtf8(name), -1); }
    // The number is not checked here. Writer's any and entry refuse a negative one first, and
    // expandList gets numbers that compile found in m_index.
    const std::vector<Template> &list(int id) const { return m_lists[size_t(id)]; }
    /// The raw entries, for lists read as data rather than expanded (roles, visitors).
    QStringList words(const char *name) const
    {
        // Reads the raw table, so an entry such as "a child from the neighbouring village|the
        // child" keeps its bar for the caller to split. It walks through the lists by name, and
        // SectionWriter therefore calls it once per list and keeps the result.
        QStringList result;
        for (const RawList &raw : TextLists) {
            if (qstrcmp(raw.name, name) == 0) {
                for (const char *entry : raw.entries)
                    result.append(QString::fromUtf8(entry));
            }
        }
        // Empty when no list has the name; SectionWriter draws from the result without testing it,
        // so "role" and "visitor" must stay in TextLists.
        return result;
    }

private:
    // Cuts a text into literals and slots from left to right. "{^Vs} went away" gives a
    // capitalised VisitorShortVar slot and then the literal " went away". The lookups go through
    // m_index, so the list names must be in place first.
    Template compile(const QString &text) const
    {
        Template result;
        QString literal;
        qsizetype pos = 0;
        while (pos < text.size()) {
            const qsizetype open = text.indexOf(u'{', pos);
            // A closing brace counts only after the opening one. Without an opening brace, or with
            // one that is never closed, the rest of the text is taken as literal and the loop
            // ends.
            const qsizetype close = open < 0 ? -1 : text.indexOf(u'}', open);
            if (close < 0) {
                literal += text.mid(pos);
                break;
            }
            // Adds to the literal instead of replacing it, because an unknown slot just before may
            // have left its own text there.
            literal += text.mid(pos, open - pos);
            QString name = text.mid(open + 1, close - open - 1);
            Token slot;
            // The mark is taken off before the name is compared, so "^" works for lists and
            // variables alike.
            if (name.startsWith(u'^')) {
                slot.capital = true;
                name.remove(0, 1);
            }
            // The variables are tested before the lists, so a list named R, V or Vs could not be
            // reached through a slot.
            if (name == u"R")
                slot.variable = WorkerVar;
            else if (name == u"V")
                slot.variable = VisitorVar;
            else if (name == u"Vs")
                slot.variable = VisitorShortVar;
            else
                slot.list = m_index.value(name, -1);
            if (slot.variable < 0 && slot.list < 0) {
                // An unknown name stays visible in the text, where the tests look for braces.
                literal += text.mid(open, close - open + 1);
            } else {
                // The text gathered so far must go out before the slot, or the pieces would change
                // places. An empty literal is left out, as for a template that begins with a slot.
                if (!literal.isEmpty())
                    result.push_back(Token{literal});
                literal.clear();
                result.push_back(slot);
            }
            // Both branches go on behind the closing brace, so the loop moves forward on each
            // round, even for an empty name.
            pos = close + 1;
        }
        // Stores what follows the last slot; a text without slots ends up as this single literal.
        if (!literal.isEmpty())
            result.push_back(Token{literal});
        // An empty entry would give a template without tokens, which expands to nothing.
        return result;
    }

    // Indexed by list number and then by entry, in the order of TextLists. After the constructor
    // it does not change, so references handed out by list() stay valid.
    std::vector<std::vector<Template>> m_lists;
    // Maps a list's name to its number; compile and id both treat a missing name as -1.
    QHash<QString, int> m_index;
};

// Compiles the lists at the first call and shares them from then on. The language makes the set-up
// of a local static happen once even with several threads, and the object is const afterwards.
const Library &library()
{
    static const Library instance;
    return instance;
}

/// Expands templates with one random generator and the current parable's cast.
class Writer {
public:
    // Keeps a reference to the generator, which must outlive the writer; the draws advance the
    // caller's sequence.
    explicit Writer(Random &random) : m_random(random), m_lib(library()) {}

    // The texts for {R}, {V} and {Vs}, indexed by Variable. They stay until overwritten, so
    // parable and tablet set what their lists need before drawing from them. The lists used for
    // the other kinds hold no such slot.
    std::array<QString, VariableCount> cast;

    /// A random entry of the named list, expanded; avoids entries already
    /// used since the last forgetUsed(), so a section does not repeat itself.
    QString any(int list)
    {
        // The braces make a wrong list name stand out in the finished text, as an unknown slot
        // does in compile.
        if (list < 0)
            return QStringLiteral("{unknown list}");
        // The list must have at least one entry, since below() divides by the number of entries.
        const auto &entries = m_lib.list(list);
        int index = m_random.below(int(entries.size()));
        // Draws again up to six times while the entry is already used, then accepts a repeat. The
        // bound matters for short lists: once all four entries of a list are used, an open-ended
        // search would not end.
        for (int attempt = 0; attempt < 6 && isUsed(list, index); ++attempt)
            index = m_random.below(int(entries.size()));
        // Recorded even when it is a repeat. Only entries chosen here count as used, not those
        // that expandList draws for slots inside them.
        m_used.push_back(usedKey(list, index));
        QString out;
        // Starts one level deep. A verse that holds {exhortation}, which holds {truth}, which
        // holds {god_ref}, reaches levels 1, 2, 3 and 4.
        expand(entries[size_t(index)], out, 1);
        return out;
    }
    // Called at the start of each section, so a repeat is avoided within a section but allowed
    // between sections.
    void forgetUsed() { m_used.clear(); }
    /// A given entry of the named list, expanded (entries counted modulo the list's size).
    QString entry(int list, int index)
    {
        if (list < 0)
            return QStringLiteral("{unknown list}");
        // The chosen template is fixed by index, but its slots are still filled at random. A call
        // can therefore advance the generator, and it neither checks nor marks used entries.
        QString out;
        const auto &entries = m_lib.list(list);
        // The remainder makes a running number go round the list: with four entries, the numbers 0
        // to 5 choose 0, 1, 2, 3, 0, 1.
        expand(entries[size_t(index) % entries.size()], out, 0);
        return out;
    }

private:
    // Fills one slot with a random entry of its list, whose own slots are filled in turn through
    // expand. Used entries are not avoided here, so a nested phrase may occur twice in a section.
    void expandList(int list, bool capital, QString &out, int depth)
    {
        const auto &entries = m_lib.list(list);
        // The text before the slot is already in out, so the place where the entry begins has to
        // be kept for the capital letter.
        const qsizetype start = out.size();
        // The level grows by one with each nested list, which is what brings the limit in expand
        // into play.
        expand(entries[size_t(m_random.below(int(entries.size())))], out, depth + 1);
        if (capital && out.size() > start)
            out[start] = out.at(start).toUpper();
    }

    // Appends the tokens in order to out and never clears it, so that nested expansions all write
    // into one string.
    void expand(const Template &tmpl, QString &out, int depth)
    {
        for (const Token &token : tmpl) {
            if (token.variable >= 0) {
                // Capitalises only the inserted text: "the merchant" in the cast becomes "The
                // merchant" for {^Vs}, while the cast keeps its small letter. An empty cast entry
                // leaves nothing to raise, hence the size test.
                const qsizetype start = out.size();
                out += cast[size_t(token.variable)];
                if (token.capital && out.size() > start)
                    out[start] = out.at(start).toUpper();
            } else if (token.list >= 0 && depth < 8) {
                // Taken only below level 8, so lists that name each other in a circle come to an
                // end.
                expandList(token.list, token.capital, out, depth);
            } else {
                // Appends a literal piece. A list slot at level 8 also comes here, and as its text
                // is empty it leaves nothing behind, not even its braces.
                out += token.text;
            }
        }
    }

    // Packs both numbers into one: list 1, entry 2 gives 4294967298. The list is widened before
    // the shift, which would overflow an int. Both numbers must be non-negative to keep the keys
    // distinct.
    static qint64 usedKey(int list, int index) { return (qint64(list) << 32) | index; }
    bool isUsed(int list, int index) const
    {
        return std::find(m_used.begin(), m_used.end(), usedKey(list, index)) != m_used.end();
    }

    // The same generator that SectionWriter draws lengths and choices from, so word choices and
    // layout choices alternate in one sequence.
    Random &m_random;
    const Library &m_lib;
    std::vector<qint64> m_used; // a few dozen entries per section: a scan beats hashing
};

// LongTablet is not among the kinds that pickKind can return; generateBook sets it afterwards for
// runs of neighbouring sections.
enum class Kind { Prayer, Meditation, Exhortation, Parable, Tablet, LongTablet, Verse };

/// A section's text before it is joined: an optional title line and paragraphs.
struct Draft {
    // Empty when the section has no title; body() then leaves the title line out altogether.
    QString title;
    // Each kind puts in at least one paragraph, which addSentence and the calls of last() rely on.
    QStringList paragraphs;

    // Counts UTF-16 units, with two per paragraph for the line break. With a title this is exactly
    // the size of body(); without one it is two more, since the first paragraph then has no break
    // before it.
    qsizetype length() const
    {
        qsizetype total = title.size();
        for (const QString &p : paragraphs)
            total += p.size() + 2;
        return total;
    }
    // Joins with a carriage return and line feed, matching the two units that length() adds per
    // paragraph. The last line gets no break after it.
    QString body() const
    {
        QStringList lines;
        if (!title.isEmpty())
            lines.append(title);
        lines += paragraphs;
        return lines.join(QStringLiteral("\r\n"));
    }
};

/// Writes the sections of each kind from the list library.
class SectionWriter {
public:
    // Gives its generator to the Writer as well, so both advance the same sequence. The generator
    // must outlive this object.
    explicit SectionWriter(Random &random) : m_random(random), m_writer(random), m_lib(library())
    {
        // Read once as plain words: the roles go into titles as well as into the cast, and the
        // visitors have to be split.
        m_roles = m_lib.words("role");
        m_visitors = m_lib.words("visitor");
    }

    // Writes one section. The range given for each kind is a goal for its length in characters,
    // not a limit: fill stops after the sentence that reaches its mark, and closings are added
    // later.
    Draft write(Kind kind)
    {
        // Must come before the first draw from a list; otherwise the entries used in earlier
        // sections would pile up and soon force repeats.
        m_writer.forgetUsed();
        switch (kind) {
        case Kind::Prayer: return prayer(m_random.between(380, 2200));
        case Kind::Meditation: return meditation(m_random.between(400, 1900));
        case Kind::Exhortation: return exhortation(m_random.between(450, 2300));
        case Kind::Parable: return parable(m_random.between(700, 2300));
        case Kind::Tablet: return tablet(m_random.between(1200, 2300), false);
        // The body is filled to within 220 of at least 3600 characters before its closing lines,
        // so ten of these in a row hold more than 33,000.
        case Kind::LongTablet: return tablet(m_random.between(3600, 5200), true);
        case Kind::Verse: return verse();
        }
        // Each Kind returns from the switch. A new one without a case would end here with no
        // paragraphs, and addSentence would then call below(0), which divides by zero.
        return {};
    }

    /// Appends the sentence to a random paragraph (never the title, never first in a paragraph).
    void addSentence(Draft &draft, const QString &sentence)
    {
        // The draft must have a paragraph. The draw comes from the text generator, so each added
        // sentence also shifts the text of the sections that follow.
        QString &paragraph = draft.paragraphs[m_random.below(int(draft.paragraphs.size()))];
        // The blank keeps the sentence apart from the one before it; the topic words are thus
        // found as whole words here too.
        paragraph += u' ';
        paragraph += sentence;
    }

    // The list's name is looked up on each call, and the index goes round the list. Used entries
    // play no part, so a topic sentence is placed even if the section already holds the same one.
    QString topicSentence(const char *list, int index) { return m_writer.entry(m_lib.id(list), index); }

private:
    // Looks a list up by the address of its name. Pass string literals only: a buffer refilled
    // with another name would keep its address and so return the earlier list.
    QString any(const char *list)
    {
        // Names are literals, so their addresses identify them without building a QString each time.
        auto known = m_ids.find(list);
        // Equal literals may have different addresses, which costs no more than a second entry for
        // the same list. An unknown name is stored as -1 and leads to the visible text from
        // Writer::any.
        if (known == m_ids.end())
            known = m_ids.emplace(list, m_lib.id(list)).first;
        return m_writer.any(known->second);
    }

    /// Fills paragraphs of 2..maxSentences sentences from pick() until the draft reaches target.
    template<typename Pick>
    void fill(Draft &draft, qsizetype target, int maxSentences, Pick pick)
    {
        // Measures the draft again after each paragraph, so titles, openings and line breaks count
        // towards the target. If these already reach it, nothing is added. Each round adds at
        // least one sentence, so the loop ends as long as pick() returns text.
        for (qsizetype length = draft.length(); length < target; length = draft.length()) {
            QString paragraph;
            // The highest number wanted; maxSentences must be at least 2 for the range to be
            // valid. The last paragraph may hold fewer, even one.
            const int sentences = m_random.between(2, maxSentences);
            // The length is tested before each sentence, so the target is passed by less than one
            // sentence. With a target of 500 and 480 filled, a sentence of 90 is still added and
            // ends the paragraph; the draft then counts 572 with its line break.
            for (int i = 0; i < sentences && length + paragraph.size() < target; ++i) {
                if (!paragraph.isEmpty())
                    paragraph += u' ';
                paragraph += pick();
            }
            // The paragraph holds a sentence by now, because the outer loop's test makes the inner
            // one run at least once.
            draft.paragraphs.append(paragraph);
        }
    }

    // An optional title, an opening of its own, petitions in paragraphs of up to four, and in most
    // cases a closing sentence at the end of the last paragraph.
    Draft prayer(int target)
    {
        Draft d;
        if (m_random.percent(70))
            d.title = any("prayer_title");
        d.paragraphs.append(any("prayer_open"));
        // Decides about the closing before the filling, so that room can be kept for it. A goal of
        // 380 with a closing fills up to 290 and leaves 90 for the last sentence.
        const int close = m_random.percent(85) ? 90 : 0;
        fill(d, target - close, 4, [&] { return any("petition"); });
        // The closing joins the last paragraph instead of forming one. If nothing was filled in,
        // that would be the opening, which is there in any case.
        if (close)
            d.paragraphs.last() += u' ' + any("prayer_close");
        return d;
    }

    // Opens with an image and its lesson in one paragraph. Nothing is added after the filling, so
    // the whole target goes to fill.
    Draft meditation(int target)
    {
        Draft d;
        if (m_random.percent(50))
            d.title = any("med_title");
        d.paragraphs.append(any("med_open") + u' ' + any("med_lesson"));
        fill(d, target, 4, [&] {
            // Six equally likely numbers: 4 and 5 both fall to the default, so med_general comes
            // up in two of six draws and each of the other lists in one.
            switch (m_random.below(6)) {
            case 0: return any("med_still");
            case 1: return any("med_dash");
            case 2: return any("med_finding");
            case 3: return any("med_lesson");
            default: return any("med_general");
            }
        });
        return d;
    }

    // Opening and closing are paragraphs of their own. The opening holds an exhortation as a
    // nested slot, which is not marked as used, so the filling may draw the same one again.
    Draft exhortation(int target)
    {
        Draft d;
        if (m_random.percent(30))
            d.title = any("exhort_title");
        d.paragraphs.append(any("exhort_open"));
        // Stops 80 short to leave room for the closing, which is added whatever its length.
        fill(d, target - 80, 5, [&] { return any("exhortation"); });
        d.paragraphs.append(any("exhort_close"));
        return d;
    }

    // Tells a fixed story in five paragraphs and then adds general counsel up to the target. The
    // five are written even if they alone exceed it.
    Draft parable(int target)
    {
        // Set before any par_ list is drawn, because expand copies the cast at that moment. One
        // worker then holds for the whole parable.
        m_writer.cast[WorkerVar] = m_roles.at(m_random.below(int(m_roles.size())));
        // "a rich merchant of Çelimar|the merchant" gives the first part to {V}, where the visitor
        // enters, and the second to {Vs} for later mentions. A missing bar would leave {Vs} empty,
        // since value() returns an empty text beyond the end.
        const QStringList visitor = m_visitors.at(m_random.below(int(m_visitors.size()))).split(u'|');
        m_writer.cast[VisitorVar] = visitor.value(0);
        m_writer.cast[VisitorShortVar] = visitor.value(1);

        Draft d;
        if (m_random.percent(80)) {
            // Works on a copy, as the cast must keep its small letter for use inside sentences:
            // "weaver" gives the title "The Parable of the Weaver". The role must not be empty,
            // because its first letter is read.
            QString role = m_writer.cast[WorkerVar];
            role[0] = role.at(0).toUpper();
            d.title = QStringLiteral("The Parable of the ") + role;
        }
        // The order of these paragraphs carries the story: the worker, the visitor's question, the
        // answer, what came of it, and the moral. The question has to introduce the visitor by {V}
        // before {Vs} refers back.
        d.paragraphs.append(any("par_open") + u' ' + any("par_work"));
        d.paragraphs.append(any("par_visit"));
        d.paragraphs.append(any("par_answer"));
        d.paragraphs.append(any("par_after"));
        d.paragraphs.append(any("par_moral"));
        // Each sentence is taken with equal chance from one of two lists that use no cast, so the
        // filling names neither worker nor visitor.
        fill(d, target, 3, [&] { return m_random.percent(50) ? any("med_general") : any("exhortation"); });
        return d;
    }

    // Writes a letter: greeting, counsel, farewell and date line. The long form differs by its
    // larger target and by the sentence about a received letter, which it always has.
    Draft tablet(int target, bool withLetter)
    {
        // In a tablet {R} is the person written to, so "Tobrün the ferryman" can give the title
        // "Tablet to Tobrün the ferryman". It must be set before tab_title and tab_open are drawn,
        // or a name from an earlier section would appear.
        m_writer.cast[WorkerVar] = any("recipient");
        Draft d;
        if (m_random.percent(90))
            d.title = any("tab_title");
        d.paragraphs.append(any("tab_open"));
        // A long tablet skips the chance draw, since the test on the left already decides.
        // Swapping the two tests would use up one number more and change the text that follows.
        if (withLetter || m_random.percent(50))
            d.paragraphs.last() += u' ' + any("tab_letter");
        // Keeps 220 characters back for the farewell and the date, which follow as two paragraphs.
        fill(d, target - 220, 5, [&] {
            // Of seven equal chances three go to tab_body, two to exhortation, and one each to
            // med_general and petition. A letter is thus a mixture, with its own sentences the
            // most frequent.
            switch (m_random.below(7)) {
            case 0: case 1: case 2: return any("tab_body");
            case 3: case 4: return any("exhortation");
            case 5: return any("med_general");
            default: return any("petition");
            }
        });
        d.paragraphs.append(any("tab_close"));
        d.paragraphs.append(any("tab_date"));
        return d;
    }

    // A single paragraph without title or target length; the templates of the verse list set its
    // size. A topic sentence placed in a verse is joined to this paragraph.
    Draft verse()
    {
        Draft d;
        d.paragraphs.append(any("verse"));
        return d;
    }

    // Belongs to the caller and must outlive this object.
    Random &m_random;
    // Declared after m_random and built on the same generator; its cast and its used entries last
    // across sections unless they are reset.
    Writer m_writer;
    const Library &m_lib;
    QStringList m_roles;
    QStringList m_visitors;
    // Remembers list numbers by the address of the name, not by its letters; see any(const char
    // *).
    std::unordered_map<const char *, int> m_ids;
};

// The book's layout at scale 1; a larger scale multiplies the sections per page.
constexpr int SectionsAtScaleOne = 1500;
// One run of long tablets falls into each whole block of this many sections: two runs at scale 1
// with its 1500 sections, four at scale 2.
constexpr int LongRunEvery = 750;
// No section starts on the pages from here to EmptyRunLast, both included, which makes a gap of 14
// pages. generateBook lets Part Two begin after it.
constexpr int EmptyRunFirst = 120;
constexpr int EmptyRunLast = 133;
// Further pages on which no section starts, some alone and some side by side: 47 and 48 make a
// pair, 199 to 201 a run of three.
const int ScatteredEmptyPages[] = {9, 47, 48, 86, 161, 199, 200, 201, 233};

// Names a list and the number of sections that receive one of its sentences. The sections are
// distinct within a topic, but two topics may meet in the same section.
struct Topic {
    const char *list;
    // Multiplied by the scale: 23 for topic_unity means 46 sections at scale 2, so the share of
    // the book stays the same.
    int sectionsAtScaleOne;
};
// The order counts. The topics draw from one generator in turn, so moving or inserting a row
// changes the sections of those after it. It also sets the order of the sentences when topics
// share a section.
const Topic Topics[] = {
    {"topic_unity", 23},   {"topic_patience", 14},   {"topic_justice", 9},
    {"topic_radiance", 31}, {"topic_fellowship", 17}, {"orenvald", 8},
};

// Applies to the start of sections only; the result sets the page's count to zero, whatever the
// scale.
bool isEmptyPage(int page)
{
    if (page >= EmptyRunFirst && page <= EmptyRunLast)
        return true;
    for (int empty : ScatteredEmptyPages) {
        if (empty == page)
            return true;
    }
    return false;
}

/// Sections starting on each page at scale 1: each used page gets at least one,
/// the rest is shared out by random weights (largest remainder, integers only).
std::vector<int> sectionsPerPage(Random &random)
{
    // pages and weights grow together, so the same index in both stands for the same page.
    std::vector<int> pages;
    std::vector<int> weights;
    for (int page = FirstBookPage; page <= LastBookPage; ++page) {
        if (isEmptyPage(page))
            continue;
        pages.push_back(page);
        // Mostly a handful per page, now and then a crowded one.
        weights.push_back(random.percent(12) ? random.between(10, 18) : random.between(1, 9));
    }
    // One section per used page is set aside first; only the rest is shared out. There must be no
    // more used pages than sections.
    const int spare = SectionsAtScaleOne - int(pages.size());
    const int weightSum = std::accumulate(weights.begin(), weights.end(), 0);
    // Indexed by page number, so that the caller can look a page up directly. Pages without
    // sections keep their 0.
    std::vector<int> counts(size_t(LastBookPage + 1), 0);
    std::vector<std::pair<int, int>> remainders; // (remainder, page)
    int given = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        // Rounds down. With 100 to spare and weights 3, 5 and 4, the shares are 25, 41 and 33,
        // together 99, and the remainders 0, 8 and 4. The last section goes to the second page,
        // which ends with 43, counting the one set aside.
        const int share = spare * weights[i] / weightSum;
        // The 1 is the section set aside for each used page, so even a page with a share of 0 is
        // not left bare.
        counts[size_t(pages[i])] = 1 + share;
        given += share;
        // What the division dropped, kept with its page for handing out the rest below.
        remainders.emplace_back(spare * weights[i] % weightSum, pages[i]);
    }
    // Largest remainder first. A stable sort keeps equal remainders in page order; with an
    // unstable one the library could settle ties its own way and change the layout.
    std::stable_sort(remainders.begin(), remainders.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    // Rounding loses less than one section per page, so fewer are left over than there are pages
    // and the index stays in range. Afterwards the counts add up to exactly SectionsAtScaleOne.
    for (int i = 0; i < spare - given; ++i)
        ++counts[size_t(remainders[size_t(i)].second)];
    return counts;
}

// Turns one draw into a kind by walking along the weights of the part, so each call takes exactly
// one number from the generator.
Kind pickKind(Random &random, bool partTwo)
{
    // Part One leans to prayers and meditations, Part Two to counsel and letters.
    static const int PartOneWeights[] = {36, 25, 14, 12, 7, 6};
    // Both rows are percentages that add up to 100, and their columns follow the order of Kinds. A
    // change to one of the three arrays has to keep this match.
    static const int PartTwoWeights[] = {16, 15, 27, 20, 16, 6};
    static const Kind Kinds[] = {Kind::Prayer, Kind::Meditation, Kind::Exhortation,
                                 Kind::Parable, Kind::Tablet,     Kind::Verse};
    const int *weights = partTwo ? PartTwoWeights : PartOneWeights;
    // A roll of 50 in Part One passes the 36 for prayers, leaves 14, and falls within the 25 for
    // meditations. In Part Two the same roll passes 16 and 15, leaves 19, and gives an
    // exhortation.
    int roll = random.below(100);
    for (int i = 0; i < 6; ++i) {
        if (roll < weights[i])
            return Kinds[i];
        roll -= weights[i];
    }
    // Reached only if a row of weights adds up to less than 100.
    return Kind::Prayer;
}

/// Picks count distinct indexes below total (partial Fisher-Yates).
std::vector<int> pickDistinct(Random &random, int total, int count)
{
    // Starts as 0, 1, 2 and so on. The swaps only move entries about, so no index can be chosen
    // twice.
    std::vector<int> order(static_cast<size_t>(total));
    std::iota(order.begin(), order.end(), 0);
    // No more can be chosen than there are; without this the swaps would run past the end.
    count = qMin(count, total);
    for (int i = 0; i < count; ++i)
        std::swap(order[size_t(i)], order[size_t(random.between(i, total - 1))]);
    // The first count places hold the choice, in the order drawn and not sorted; the caller
    // numbers them in that order. Of five, drawing place 3 twice gives {3, 0}, since the first
    // swap had put 0 there.
    order.resize(size_t(count));
    return order;
}

} // namespace

// Returns rows in page order with IDs from 1 up without gaps, 1500 for each step of scale. Row
// indexes and counts are int, so 1500 times the scale must fit one. The whole book is held in
// memory until it is returned.
QList<BookRow> generateBook(int scale)
{
    // Zero or a negative scale gives an empty list.
    if (scale < 1)
        return {};

    // The stages have generators with different seeds, so a change in how one of them draws, such
    // as a new sentence in the text, leaves the pages, kinds and topic places of the others alone.
    Random layoutRandom(0x7472'6576'6F6B'0001ULL);
    const std::vector<int> perPage = sectionsPerPage(layoutRandom);

    // The rows are laid out with ID and page first; body and roman follow in the last loop, once
    // the kinds and placements are known.
    QList<BookRow> rows;
    rows.reserve(qsizetype(SectionsAtScaleOne) * scale);
    // The row index, not the ID, of the first section of Part Two; -1 until found. A used page
    // after EmptyRunLast is needed, as -1 would make the tests below count the whole book as Part
    // Two.
    int partTwoIndex = -1;
    for (int page = FirstBookPage; page <= LastBookPage; ++page) {
        // Has to come before the page's rows are added, while the number of rows is still the
        // index of its first section. The test for a count above zero passes over empty pages.
        if (page > EmptyRunLast && partTwoIndex < 0 && perPage[size_t(page)] > 0)
            partTwoIndex = int(rows.size());
        // The scale multiplies the count of each page, so crowded and empty pages keep their
        // proportions: 3 sections become 12 at scale 4.
        for (int i = 0; i < perPage[size_t(page)] * scale; ++i) {
            BookRow row;
            // The ID is one more than the row's index, a relation that holds throughout because
            // rows are only added at the end.
            row.ID = int(rows.size()) + 1;
            row.page = page;
            rows.append(std::move(row));
        }
    }
    const int total = int(rows.size());

    // One kind for each row, under the same index. All are settled before any text is written, so
    // that the runs below can still replace them.
    std::vector<Kind> kinds(static_cast<size_t>(total));
    Random kindRandom(0x7472'6576'6F6B'0002ULL);
    // The first section is a prayer by rule and takes no draw. The runs of long tablets cannot
    // replace it, since they start at index 60 at the earliest.
    for (int i = 0; i < total; ++i)
        kinds[size_t(i)] = i == 0 ? Kind::Prayer : pickKind(kindRandom, i >= partTwoIndex);
    // Runs of long letters, one in every block of sections, so that ten
    // consecutive sections can run to well over 30,000 characters.
    for (int block = 0; block + LongRunEvery <= total; block += LongRunEvery) {
        // At least 11, so that ten sections in a row can all be long ones.
        const int length = kindRandom.between(11, 15);
        // Starts 60 to 650 sections into the block. With at most 15 in a run, the last one lies no
        // further than 664, so a run stays within its block and never touches the next.
        const int start = block + kindRandom.between(60, LongRunEvery - 100);
        // Overwrites the kinds picked above, whichever part the sections belong to.
        for (int i = start; i < start + length; ++i)
            kinds[size_t(i)] = Kind::LongTablet;
    }

    // Which sections name a topic word, decided before any text is written.
    struct Placement {
        // The row index, counted from 0, to be compared with i in the last loop.
        int section;
        const char *list;
        int serial; // selects the template, so that every form of the word occurs
    };
    // Filled topic by topic and then put in section order for the writing loop.
    std::vector<Placement> placements;
    // Has its own seed, so the places of the topic sentences do not depend on the kinds or the
    // text.
    Random topicRandom(0x7472'6576'6F6B'0004ULL);
    for (const Topic &topic : Topics) {
        // Distinct within the topic, so the topic's number of sections is met exactly, not reduced
        // by double hits.
        const std::vector<int> chosen = pickDistinct(topicRandom, total, topic.sectionsAtScaleOne * scale);
        // The running number picks the template. The 23 sentences of topic_unity use its four
        // templates 6, 6, 6 and 5 times, and the 8 of orenvald go through its five at least once
        // each, which brings in the three spellings.
        for (size_t n = 0; n < chosen.size(); ++n)
            placements.push_back(Placement{chosen[n], topic.list, int(n)});
    }
    // The writing loop walks the placements once and needs them in section order. The stable sort
    // keeps sentences for the same section in the order of Topics.
    std::stable_sort(placements.begin(), placements.end(),
                     [](const Placement &a, const Placement &b) { return a.section < b.section; });

    // Feeds the lengths, the choice of sentences and the places of topic sentences within a
    // section. The text of a section therefore depends on all sections before it, and they must be
    // written in order.
    Random textRandom(0x7472'6576'6F6B'0003ULL);
    // Kept apart from the text, so the choice of rows whose roman is set does not shift when
    // sentences change.
    Random romanRandom(0x7472'6576'6F6B'0005ULL);
    SectionWriter writer(textRandom);
    // Points to the next sentence to place; it only moves forward as the sections go by.
    auto placement = placements.cbegin();
    for (int i = 0; i < total; ++i) {
        // Written to its target length first, so topic sentences come on top of it.
        Draft draft = writer.write(kinds[size_t(i)]);
        // Takes the sentences for this section and stops at the first one for a later section.
        // This works because both sides rise in step; a section left out of the loop would hold up
        // the placements after it.
        for (; placement != placements.cend() && placement->section == i; ++placement)
            writer.addSentence(draft, writer.topicSentence(placement->list, placement->serial));

        // The rows were laid out in the same order as kinds, so i finds the section's page and ID
        // as well as its kind.
        BookRow &row = rows[i];
        row.body = draft.body();
        // The two part openings get their heading and take no draw. About seven in a hundred of
        // the others are given a null QString, and the rest keep the value BookRow starts with.
        if (i == 0)
            row.roman = QStringLiteral("Part One");
        else if (i == partTwoIndex)
            row.roman = QStringLiteral("Part Two");
        else if (romanRandom.percent(7))
            row.roman = QString();
    }
    return rows;
}

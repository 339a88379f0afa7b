-- Writes every key of the character, group and alliance functions with
-- hostile values: texts of 100,000 characters, "" and "%s%n"; integers at
-- and beyond the 32-bit ends and NaN. Then removes a group leader and
-- queues a tactic without a target. The test sets CHAR, GROUP, ORG, LEADER,
-- TACTICIAN and TACTIC.
local texts = {string.rep('x', 100000), '', '%s%n'}
local numbers = {0/0, 2147483648, -2147483649, 1/0, 2147483647, -2147483648}

local characterTexts = {'description', 'title', 'leadershipstyle', 'facefilename', 'locationname'}
local characterInts = {'age', 'rank', 'status', 'politicalambition', 'genpopinfluence', 'violencetolerance',
  'violenceunwillingness', 'domesticopinionsensitivity', 'internopinionsensitivity', 'will', 'econrating',
  'startingeconrating', 'publicprofile', 'satrank', 'sattask', 'satideology', 'satpersonal', 'enthusiasm',
  'fear', 'startingenthusiasm', 'startingfear', 'civicduty'}
local characterFlags = {'sex', 'isplayer', 'isdomestic', 'awaitingtrial'}

local groupTexts = {'shortname', 'acronym', 'description', 'imagefilename', 'imagefilenamesmall'}
local groupInts = {'econwellbeing', 'civicduty', 'genpopinfluence', 'violencetolerance', 'violenceunwillingness',
  'startingeconwellbeing', 'startingregimebasepoints', 'startingmoney', 'resources_money', 'resources_manpower',
  'resources_rap', 'regimebase', 'trainingoppsupport', 'trainingoppdirect', 'trainingregsecurity',
  'trainingregpolitical', 'enthusiasm', 'fear', 'startingenthusiasm', 'startingfear', 'modifierdeny'}
local groupFlags = {'isdomestic', 'statelicensed', 'stateowned', 'reported', 'ispillarofsupport'}

local orgTexts = {'shortname', 'acronym', 'description', 'imagefilename', 'imagefilenamemedium',
  'imagefilenamesmall', 'imagefilenametiny'}
local orgInts = {'cohesion', 'genpopinfluence', 'resources_money', 'governinginefficiency', 'resources_manpower',
  'resources_rap', 'domesticopinionsensitivity', 'internopinionsensitivity', 'violencetolerance',
  'violenceunwillingness', 'commefficiency', 'commsecurity', 'messageeffectiveness', 'decisionmakingstyle',
  'numviolenttactics'}
local orgFlags = {'isplayercontrolled'}

local function each(list, f) for _, v in ipairs(list) do f(v) end end

-- Names too: each value in turn, then the name it had.
local function rename(change, name)
  local current = name
  each(texts, function(t) change(current, 'name', t) current = t end)
  change(current, 'name', name)
end

local function writeAll(change, name, textKeys, intKeys, flagKeys, asText)
  each(textKeys, function(k) each(texts, function(t) change(name, k, t) end) end)
  each(intKeys, function(k) each(numbers, function(n) change(name, k, asText and tostring(n) or n) end) end)
  each(flagKeys, function(k) each(texts, function(t) change(name, k, t) end) change(name, k, 0/0) end)
  rename(change, name)
end

local function character(name, key, value) VLTR:ChangeCharacterBasic(name, key, value) end
local function group(name, key, value) VLTR:ChangeGroupBasic(name, key, value) end
local function org(name, key, value) VLTR:ChangePoliticalOrgBasic(name, key, value) end

writeAll(character, CHAR, characterTexts, characterInts, characterFlags, true)
writeAll(group, GROUP, groupTexts, groupInts, groupFlags, true)
writeAll(org, ORG, orgTexts, orgInts, orgFlags, false)

-- The readers and the changes by amount, with the same values.
each(numbers, function(n)
  VLTR:CharacterIncSupportLevel(CHAR, ORG, 1, n)
  VLTR:GroupIncSupportLevel(GROUP, ORG, n, n)
  VLTR:IncPolOrgMoney(ORG, n)
  VLTR:IncreaseMovementEnthusiasm(n)
  VLTR:IncreaseMovementFear(n)
  VLTR:IncreaseMovementSupportLegitimacy(n)
  VLTR:GlobalChange(ORG, 'all', 'financialgain', n)
  VLTR:GlobalChange('unaligned', 'all', 'legitimacy', n, ORG)
  VLTR:GetSupportLevel(CHAR, n, n)
  VLTR:GetCharacterAllegiance(CHAR, n)
  VLTR:GetGroupAllegiance(GROUP, n)
  VLTR:GetGroupAdvanced(n, 'leader')
  VLTR:CallCharacterFunction(CHAR, 'movepolicytowardsvalue', n, n, true)
  VLTR:CallCharacterFunction(CHAR, 'incsupportlevel', ORG, n, n, true)
  VLTR:CallCharacterFunction(CHAR, 'changestatus', 1)
end)
VLTR:SetMoney(2147483648)

VLTR:RemoveCharacter(LEADER)
VLTR:CallCharacterFunction(TACTICIAN, 'addtactic', TACTIC)

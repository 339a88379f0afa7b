local tag = string.rep('t', 2^16)
function LuaMain()
  for i = 1, 5000 do VLTR:SetEventTimer(tag .. i, i % 3, 1) VLTR:CheckEventTimer(tag .. i) end
  local big = string.rep('d', 2^20)
  VLTR:ChangeCharacterBasic('Gen Moura', 'description', big)
  VLTR:ChangeCharacterBasic('Gen Moura', 'name', big)
  VLTR:ChangeGroupBasic('Army', 'description', big)
  VLTR:ChangePoliticalOrgBasic('Regime', 'name', big)
  VLTR:SetAI(big)
  VLTR:LuaError(big, big, big, big)
  for i = 1, 300 do VLTR:DisplayMessage(big) end
end

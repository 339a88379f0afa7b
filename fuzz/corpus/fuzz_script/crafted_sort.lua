local function crafted(n)
  local at, value, nxt = {}, {}, 1
  for p = 1, n do at[p] = p end
  local low, high = 1, n
  while high - low > 2 do
    local mid = low + math.floor((high - low) / 2)
    value[at[low]] = nxt nxt = nxt + 1
    value[at[mid]] = nxt nxt = nxt + 1
    at[mid], at[high - 1] = at[high - 1], at[mid]
    at[high - 1], at[low + 1] = at[low + 1], at[high - 1]
    low = low + 2
  end
  local order = {}
  for p = 1, n do order[p] = value[p] or nxt + p end
  return order
end
Crafted = crafted(1500)
function LuaMain()
  while true do
    local t = {}
    for i = 1, #Crafted do t[i] = Crafted[i] end
    table.sort(t)
    table.sort(t, function(a, b) return a > b end)
    pcall(table.sort, t, function() return true end)
  end
end

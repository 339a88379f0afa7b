-- Start never ends; the daily call counts the days.
days = 0
function Start()
    while true do end
end
function LuaMain()
    days = days + 1
end

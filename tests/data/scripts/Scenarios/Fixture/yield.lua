-- Waits one day at the yield, then finishes with what the next call passed.
stage = 0
runs = 0
function LuaMain(x)
    runs = runs + 1
    stage = 1
    resumed = coroutine.yield(7, 8)
    stage = 2
end

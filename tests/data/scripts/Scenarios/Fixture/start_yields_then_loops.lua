-- "Start" waits for the next call, which resumes it into a loop.
function Start() coroutine.yield() while true do end end

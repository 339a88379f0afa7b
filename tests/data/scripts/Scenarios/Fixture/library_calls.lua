-- Calls the library; the game may fail inside a call.
function LuaMain()
    created = VLTR:CreateVariable("Count", "int")
    after_call = true
end
function ReadText()
    text = VLTR:GetVariable("Big")
    after_read = true
end
